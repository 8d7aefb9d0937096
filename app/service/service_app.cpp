// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/service/service_app.h"

#include <cstdio>

#include "app/service/profile_answer.h"
#include "app/service/service_window.h"
#include "platform/service.h"
#include "platform/window.h"
#include "weather/wxdata.h"

TServiceApp::TServiceApp(const std::string& portsFile) : TStationApp("skelvaned"), Ports(portsFile) {}

void TServiceApp::InitMainWindow() {
  // Each window starts as the program does: its first record sets the day and checks
  // the clock.
  FirstRecord = 1;
  MainWindow = new TServiceWindow(Hold, StationFound);
}

void TServiceApp::Hangup() {
  std::fprintf(stderr, "skelvaned: SIGHUP: reading the profile and the port mapping again\n");
  Hold.Reread();
  if (!Ports.Reread() || !MainWindow) return;
  std::fprintf(stderr, "skelvaned: the port mapping changed; saving the day and opening the ports again\n");
  Rebuild = true;
  MainWindow->CloseWindow();
}

int TServiceApp::Serve() {
  Ports.Reread();
  Hold.Reread();
  service::AnswerDialogs(AnswerFromProfile);
  service::OnHangup([this] { Hangup(); });
  bool toldRetry = false;
  for (;;) {
    StationFound = false;
    const int status = Run();
    if (service::StopRequested()) return status;
    if (Rebuild) {
      Rebuild = false;
      continue;
    }
    // A window that found the station ends only when told to; one that ends by itself
    // without a station and with status 0 gave up looking (the lock refused is 1).
    if (StationFound || status != 0) return status;
    if (!toldRetry)
      std::fprintf(stderr, "skelvaned: no weather station yet; looking for it every %u s\n", StationRetrySeconds);
    toldRetry = true;
    if (!service::Pause(StationRetrySeconds * 1000)) return ExitCode();
  }
}
