// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/service/service_app.h"

#include <cstdio>

#include "app/air_schedule.h"
#include "app/archive_link.h"
#include "app/aprs_is_link.h"
#include "app/mqtt_link.h"
#include "app/service/profile_answer.h"
#include "app/service/service_window.h"
#include "app/web_link.h"
#include "aprs/aprs_config.h"
#include "aprs/tnc_choice.h"
#include "platform/service.h"
#include "platform/window.h"
#include "weather/wxdata.h"

namespace {
// The window takes up what changed in the profile as its dialogs would; the station
// values are the air hold's, which programs the TNC from them.
void TakeUp(TStationWindow& window, const TKeyChanges& changes, const TAirHold& hold) {
  const std::string profile = ProfilePathIn("");
  // While the air is held the settings wait at 0; the hold reads them when it ends.
  if (TAprsConfig* config = window.Config(); changes.Has(TKeyUse::Air) && config && !hold.Holding()) {
    const int16 oldPosit = config->PositInterval;
    const int16 oldBeacon = config->BeaconInterval;
    config->ReadBeaconData();
    window.Schedule().IntervalsChanged(*config, oldPosit, oldBeacon);
  }
  if (changes.Has(TKeyUse::TncKind)) window.TncChosen(ReadTncChoice(profile));
  if (changes.Has(TKeyUse::WebPage)) window.Web().Start(profile);
  if (changes.Has(TKeyUse::Archive)) window.Archive().Start(profile);
  // The link reports with the station values and the beacon too.
  if (changes.Has(TKeyUse::AprsIs) || changes.Has(TKeyUse::Station) || changes.Has(TKeyUse::Air))
    window.AprsIs().Start(profile);
  // The default topic comes from the callsign.
  if (changes.Has(TKeyUse::Mqtt) || changes.Has(TKeyUse::Station)) window.Mqtt().Start(profile);
}
}  // namespace

TServiceApp::TServiceApp(const std::string& portsFile) : TStationApp("skelvaned"), Ports(portsFile) {}

void TServiceApp::InitMainWindow() {
  // Each window starts as the program does: its first record sets the day and checks
  // the clock.
  FirstRecord = 1;
  MainWindow = new TServiceWindow(Hold);
}

// Written: "skelvaned: /var/lib/skelvane/SKELVANE.INI: took PersonalBeacon=Shack, BeaconInterval=20"
void TServiceApp::Hangup() {
  std::fprintf(stderr, "skelvaned: SIGHUP: reading the profile and the port mapping again\n");
  Hold.Reread();
  const std::string profile = ProfilePathIn("");
  TProfileKeys now = TProfileKeys::Read(profile);
  const TKeyChanges changes = CompareKeys(Keys, now);
  Keys = std::move(now);
  std::fprintf(stderr, "skelvaned: %s: %s\n", profile.c_str(),
               changes.Text.empty() ? "nothing changed" : ("took " + changes.Text).c_str());
  if (!MainWindow) return;
  if (Ports.Reread()) {
    std::fprintf(stderr, "skelvaned: the port mapping changed; saving the day and opening the ports again\n");
    Rebuild = true;
    MainWindow->CloseWindow();
    return;
  }
  if (auto* window = dynamic_cast<TServiceWindow*>(MainWindow)) TakeUp(*window, changes, Hold);
}

int TServiceApp::Serve() {
  Ports.Reread();
  Hold.Reread();
  Keys = TProfileKeys::Read(ProfilePathIn(""));
  service::AnswerDialogs(AnswerFromProfile);
  service::OnHangup([this] { Hangup(); });
  for (;;) {
    const int status = Run();
    if (service::StopRequested() || !Rebuild) return status;
    Rebuild = false;
  }
}
