// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/service/service_window.h"

#include <cstdio>

#include "app/service/air_hold.h"
#include "app/tick_counter.h"
#include "platform/comm.h"
#include "platform/service.h"

TServiceWindow::TServiceWindow(TAirHold& hold, bool& found)
    : TStationWindow(nullptr, "skelvaned"), Hold(hold), FoundOut(found) {}

TServiceWindow::~TServiceWindow() {
  FoundOut = StationPort() >= 0;
  Hold.Forget();
}

void TServiceWindow::SetupWindow() {
  TStationWindow::SetupWindow();
  // The station search has begun (or, without ports, the wait for them).
  service::NotifyReady();
}

void TServiceWindow::EvTimer(int id) {
  TStationWindow::EvTimer(id);
  if (id != SupervisorTimerId || CloseRequested()) return;
  TellFinds();
  Hold.Tick(*this);
}

// Written: "skelvaned: found the weather station on COM1 (/dev/ttyUSB0)"
void TServiceWindow::TellFinds() {
  if (!ToldStation && StationPort() >= 0) {
    ToldStation = true;
    std::fprintf(stderr, "skelvaned: found the weather station on COM%d (%s)\n", StationPort() + 1,
                 CommDevicePath(static_cast<uint16>(StationPort() + 1)).c_str());
  }
  // A TNC not there yet is told so by the port watch, and found once it is.
  if (!ToldTnc && TncPort() >= 0 && !TncLost()) {
    ToldTnc = true;
    std::fprintf(stderr, "skelvaned: found the TNC on COM%d (%s)\n", TncPort() + 1,
                 CommDevicePath(static_cast<uint16>(TncPort() + 1)).c_str());
  }
}
