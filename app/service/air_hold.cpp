// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/service/air_hold.h"

#include <cstdio>

#include "app/command_tnc.h"
#include "app/station_window.h"
#include "app/tnc_link.h"
#include "aprs/aprs_config.h"
#include "resources/resources.h"

// Holds the two sending intervals of the TNC's settings at 0 while the profile is incomplete and
// puts them back once it is complete. Tick counts down to the next Reread, which loads the profile
// and, when it is complete, asks for a comparison with the TNC through CheckTnc. Held marks the
// settings object whose intervals are saved.
void TAirHold::Reread() {
  Profile = TStationProfile::Read();
  TicksToReread = ProfileRereadTicks;
  if (Profile.Complete()) {
    if (ToldMissing) std::fprintf(stderr, "skelvaned: %s names the station now\n", Profile.Path.c_str());
    ToldMissing = false;
    CheckTnc = true;
    return;
  }
  // Told once per incomplete spell: a complete profile clears the flag above.
  if (ToldMissing) return;
  ToldMissing = true;
  std::fprintf(stderr,
               "skelvaned: %s: recording the weather, sending nothing on the air until it names the station, "
               "for example: %s\n",
               Profile.Missing().c_str(), ExampleProfile);
}

void TAirHold::Tick(TStationWindow& window) {
  if (--TicksToReread <= 0) Reread();
  TAprsConfig* config = window.Config();
  if (!config) return;
  if (!Profile.Complete()) {
    // Saved only on the first tick for this object; a tick later both intervals are already 0 and
    // would overwrite the saved values.
    if (Held != config) {
      HeldPosit = config->PositInterval;
      HeldBeacon = config->BeaconInterval;
      Held = config;
    }
    // An interval of 0 switches its string off.
    config->PositInterval = 0;
    config->BeaconInterval = 0;
    return;
  }
  // Settings that were never held keep their own intervals.
  if (Held == config) {
    config->PositInterval = HeldPosit;
    config->BeaconInterval = HeldBeacon;
    config->ReadBeaconData();
    Held = nullptr;
  }
  // Programming waits while the TNC is still being read back: the read-back ends with
  // its own comparison with the profile.
  const TCommandTnc* command = window.CommandTnc();
  // CheckTnc stays set on this return, so a busy set-up only delays the comparison.
  if (!CheckTnc || (command && command->SetupStep() != TSetupStep::Idle)) return;
  CheckTnc = false;
  if (Profile.Differs(*config)) window.EvCommand(CM_TNCINFO);
}
