// The profile against what the TNC reported, and the two dialogs that edit the
// settings and write them to the profile.
#include <algorithm>
#include <cstring>

#include "aprs/aprs_config.h"
#include "aprs/settings_dialogs.h"
#include "platform/profile.h"

bool TAprsConfig::CheckProfile() {
  const struct {
    const char* Key;
    const char* Field;
  } keys[] = {{"Callsign", Callsign}, {"UnprotoPath", UnprotoPath}, {"Latitude", Latitude}, {"Longitude", Longitude}};
  for (const auto& k : keys) {
    char stored[std::max({CallsignSize, UnprotoPathSize, LatitudeSize, LongitudeSize})];
    ReadProfile(k.Key, stored, sizeof stored);
    if (std::strcmp(stored, k.Field) != 0) return EditTncInfo();
  }
  return false;
}

bool TAprsConfig::EditTncInfo() {
  TGetAPRSInfoDialog dialog(Owner, "GetAPRSInfoDialog", Callsign, UnprotoPath, Latitude, Longitude);
  dialog.Ax25Only = Ax25Only;
  if (dialog.Execute() == IDCANCEL) return false;
  WriteProfile("Callsign", Callsign);
  WriteProfile("UnprotoPath", UnprotoPath);
  WriteProfile("Latitude", Latitude);
  WriteProfile("Longitude", Longitude);
  return true;
}

void TAprsConfig::EditBeaconData() {
  ReadBeaconData();
  TAPRSBeaconDialog dialog(Owner, "APRSBeaconDialog", PersonalBeacon, &PositInterval, &BeaconInterval,
                           &ReportLayout);
  if (dialog.Execute() == IDCANCEL) return;
  WriteProfile("PersonalBeacon", PersonalBeacon);
  WriteProfile("PositInterval", std::to_string(PositInterval).c_str());
  WriteProfile("BeaconInterval", std::to_string(BeaconInterval).c_str());
  WriteProfile("ReportLayout", ReportLayoutName(ReportLayout));
}
