// SPDX-License-Identifier: GPL-3.0-or-later
// The service's application: the station window on the service backend, rebuilt when
// the port mapping changes; SIGHUP takes up what changed in the profile.
#pragma once
#include <string>

#include "app/service/air_hold.h"
#include "app/service/port_map.h"
#include "app/service/profile_keys.h"
#include "app/station_app.h"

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
  TProfileKeys Keys;  // the profile as last read
  bool Rebuild = false;
};
