// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/com_ports.h"

#include "serial/comm_port.h"

const int16 BaudTable[SpeedCount] = {1200, 2400, 4800, 9600};

TComPorts::~TComPorts() {
  for (TCommPort*& port : Ports) {
    delete port;
    port = nullptr;
  }
}

int16 TComPorts::OpenAll(uint16 mask) {
  Mask_ = mask;
  int16 opened = 0;
  // Stops past the highest set bit: mask 5 opens COM1 and COM3 and ends at n = 4, as 8 > 5. Only
  // bits 0 to 3 may be set, since Ports has four entries.
  for (int n = 1; (1 << (n - 1)) <= mask; ++n) {
    if (mask & (1 << (n - 1))) {
      Ports[n - 1] = new TCommPort(LineBufferBytes, static_cast<int16>(n), BaudTable[OpeningSpeed], Owner, &Problems);
      ++opened;
    }
  }
  return opened;
}

void TComPorts::Reopen(int16 index, int16 speedIndex) { OpenAt(index, static_cast<uint32>(BaudTable[speedIndex])); }

void TComPorts::OpenAt(int16 index, uint32 speed, bool quiet) {
  // The old channel goes first, so the device is free to be opened again; deleting null does
  // nothing.
  delete Ports[index];
  Ports[index] =
      new TCommPort(LineBufferBytes, static_cast<int16>(index + 1), speed, Owner, quiet ? nullptr : &Problems);
}

void TComPorts::Close(int16 index) {
  delete Ports[index];
  Ports[index] = nullptr;
}
