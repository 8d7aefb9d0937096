// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/service/service_window.h"

#include <cstdio>

#include "app/service/air_hold.h"
#include "app/service/service_status.h"
#include "app/tick_counter.h"
#include "platform/comm.h"
#include "platform/service.h"

TServiceWindow::TServiceWindow(TAirHold& hold) : TStationWindow(nullptr, "skelvaned"), Hold(hold) {}

TServiceWindow::~TServiceWindow() { Hold.Forget(); }

void TServiceWindow::SetupWindow() {
  TStationWindow::SetupWindow();
  // The station search has begun (or, without ports, the wait for them); a window
  // that closes at once (the directory is another one's) never started.
  if (!CloseRequested()) service::NotifyReady();
}

void TServiceWindow::EvTimer(int id) {
  TStationWindow::EvTimer(id);
  if (id != SupervisorTimerId || CloseRequested()) return;
  TellFinds();
  Hold.Tick(*this);
  // Told when it changes: a link's state, or the minute of the last record.
  if (std::string now = ServiceStatus(*this); now != Status) {
    Status = std::move(now);
    service::NotifyStatus(Status.c_str());
  }
}

// Written: "skelvaned: found the weather station on COM1 (/dev/ttyUSB0)"; each state
// once, however often the search begins again.
void TServiceWindow::TellFinds() {
  if (!ToldNoStation && ScanState() == AwaitStation) {
    ToldNoStation = true;
    std::fprintf(stderr, "skelvaned: no weather station yet; looking for it every %d s\n",
                 StationSearchAgainTicks * static_cast<int>(TickPeriodMs) / 1000);
  }
  if (!ToldStation && StationPort() >= 0) {
    ToldStation = true;
    std::fprintf(stderr, "skelvaned: found the weather station on COM%d (%s)\n", StationPort() + 1,
                 CommDevicePath(static_cast<uint16>(StationPort() + 1)).c_str());
  }
  if (!ToldNoTnc && TncSearchDue() > 0) {
    ToldNoTnc = true;
    ToldTnc = false;
    std::fprintf(stderr, "skelvaned: no TNC yet; looking for it on the free COM ports every %d s\n",
                 TncSearchAgainTicks * static_cast<int>(TickPeriodMs) / 1000);
  }
  // A TNC not there yet is told so by the port watch, and found once it is.
  if (!ToldTnc && TncPort() >= 0 && !TncLost()) {
    ToldTnc = true;
    ToldNoTnc = false;
    std::fprintf(stderr, "skelvaned: found the TNC on COM%d (%s)\n", TncPort() + 1,
                 CommDevicePath(static_cast<uint16>(TncPort() + 1)).c_str());
  }
}
