// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/port_mask.h"

#include "platform/comm.h"

// Probes each port by opening it and closing it again at once, so none stays held. With only COM1
// and COM3 opening, Mask is 1 | 4 = 5.
TPortMask::TPortMask(uint16 first, uint16 last) {
  if (first < 1 || first > 9 || last < 1 || last > 9 || first > last) return;
  char name[5] = {'C', 'O', 'M', '0', 0};
  for (uint16 n = first; n <= last; ++n) {
    name[3] = static_cast<char>('0' + n);
    int16 id = OpenComm(name, CommQueueBytes, CommQueueBytes);
    if (id < 0) continue;  // absent, or held by another program
    Mask = static_cast<uint16>(Mask | (1u << (n - 1)));
    CloseComm(id);
  }
}
