// The profile against what the TNC reported, and the two dialogs that edit the
// settings and write them to the profile.
#include <algorithm>
#include <cstring>

#include "aprs/aprs_config.h"
#include "aprs/settings_dialogs.h"
#include "platform/profile.h"

void TAprsConfig::CheckProfile() {
  const struct {
    const char* Key;
    const char* Field;
  } keys[] = {{"Callsign", Callsign}, {"UnprotoPath", UnprotoPath}, {"Latitude", Latitude}, {"Longitude", Longitude}};
  for (const auto& k : keys) {
    char stored[std::max({CallsignSize, UnprotoPathSize, LatitudeSize, LongitudeSize})];
    ReadProfile(k.Key, stored, sizeof stored);
    if (std::strcmp(stored, k.Field) != 0) {
      EditTncInfo();
      return;
    }
  }
}

void TAprsConfig::EditTncInfo() {
  TGetAPRSInfoDialog dialog(Owner, "GetAPRSInfoDialog", Callsign, UnprotoPath, Latitude, Longitude);
  if (dialog.Execute() == 2) return;
  Step = 4;  // the supervisor programs the TNC with the new values
  WriteProfile("Callsign", Callsign);
  WriteProfile("UnprotoPath", UnprotoPath);
  WriteProfile("Latitude", Latitude);
  WriteProfile("Longitude", Longitude);
}

void TAprsConfig::EditBeaconData() {
  ReadBeaconData();
  TAPRSBeaconDialog dialog(Owner, "APRSBeaconDialog", PersonalBeacon, &PositInterval, &BeaconInterval);
  if (dialog.Execute() == 2) return;
  WriteProfile("PersonalBeacon", PersonalBeacon);
  WriteProfile("PositInterval", std::to_string(PositInterval).c_str());
  WriteProfile("BeaconInterval", std::to_string(BeaconInterval).c_str());
}
