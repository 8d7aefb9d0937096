// SPDX-License-Identifier: GPL-3.0-or-later
// The service's application: the station window on the service backend, started again
// every few seconds while there is no station, and rebuilt when the port mapping changes.
#pragma once
#include <string>

#include "app/service/air_hold.h"
#include "app/service/port_map.h"
#include "app/station_app.h"

// Seconds between two attempts to find the station when one has given up.
constexpr unsigned StationRetrySeconds = 3;

class TServiceApp : public TStationApp {
public:
  explicit TServiceApp(const std::string& portsFile);
  void InitMainWindow() override;
  // Runs until SIGTERM or SIGINT; the exit status.
  int Serve();

private:
  void Hangup();
  TPortMap Ports;
  TAirHold Hold;
  bool StationFound = false;
  bool Rebuild = false;
};
