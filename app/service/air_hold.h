// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the service off the air until the profile names the station: the weather is
// recorded all along, but no report or beacon goes out with whatever callsign the TNC
// happens to hold. The profile is read again every minute and when asked (SIGHUP);
// once it is complete the TNC is programmed from it where it differs, and the strings
// are due again.
#pragma once
#include "app/service/station_profile.h"
#include "app/tick_counter.h"
#include "platform/types.h"

class TAprsConfig;
class TStationWindow;

constexpr int16 ProfileRereadTicks = TicksOf(60 * 1000u);

class TAirHold {
public:
  // Reads the profile; says once on standard error what keeps it from being complete.
  void Reread();
  // After every supervisor tick of the window.
  void Tick(TStationWindow& window);
  // The window's links are about to go.
  void Forget() { Held = nullptr; }

  bool Complete() const { return Profile.Complete(); }
  bool Holding() const { return Held != nullptr; }

private:
  TStationProfile Profile;
  bool ToldMissing = false;
  bool CheckTnc = false;  // compare the TNC with the profile once its set-up is idle
  int16 TicksToReread = ProfileRereadTicks;
  TAprsConfig* Held = nullptr;  // the settings whose intervals are held at 0; not owned
  int16 HeldPosit = 0;
  int16 HeldBeacon = 0;
};
