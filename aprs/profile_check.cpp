// SPDX-License-Identifier: GPL-3.0-or-later
// The profile against what the TNC reported, and the two dialogs that edit the
// settings and write them to the profile.
#include <strings.h>

#include <cstring>

#include "aprs/aprs_config.h"
#include "aprs/fixed_text.h"
#include "aprs/settings_dialogs.h"
#include "platform/profile.h"

namespace {
// A TNC keeps callsign and path in capitals, whatever was typed.
bool SameSetting(const char* stored, const char* held) { return strcasecmp(stored, held) == 0; }
}  // namespace

TAprsConfig::TStationValues TAprsConfig::ProfileStation() const {
  TStationValues v;
  ReadProfile("Callsign", v.Callsign, sizeof v.Callsign, &v.Refusal);
  v.HasPath = ReadProfile("UnprotoPath", v.UnprotoPath, sizeof v.UnprotoPath, &v.Refusal);
  ReadProfile("Latitude", v.Latitude, sizeof v.Latitude, &v.Refusal);
  ReadProfile("Longitude", v.Longitude, sizeof v.Longitude, &v.Refusal);
  return v;
}

bool TAprsConfig::SamePath(const TStationValues& stored) const {
  return !stored.HasPath || SameSetting(stored.UnprotoPath, UnprotoPath);
}

TAprsConfig::TStationValues TAprsConfig::Station() const {
  TStationValues v;
  CopyCut(v.Callsign, Callsign);
  CopyCut(v.UnprotoPath, UnprotoPath);
  CopyCut(v.Latitude, Latitude);
  CopyCut(v.Longitude, Longitude);
  return v;
}

void TAprsConfig::SetStation(const TStationValues& v) {
  CopyCut(Callsign, v.Callsign);
  CopyCut(UnprotoPath, v.UnprotoPath);
  CopyCut(Latitude, v.Latitude);
  CopyCut(Longitude, v.Longitude);
}

void TAprsConfig::TakeProfile(const TStationValues& stored) {
  CopyCut(Callsign, stored.Callsign);
  // A profile written by hand with a callsign only keeps the TNC's digipeater path.
  if (stored.HasPath) CopyCut(UnprotoPath, stored.UnprotoPath);
  if (IsLatitude(stored.Latitude)) CopyCut(Latitude, stored.Latitude);
  if (IsLongitude(stored.Longitude)) CopyCut(Longitude, stored.Longitude);
}

bool TAprsConfig::CheckProfile() {
  const TStationValues stored = ProfileStation();
  // A value too long for its field (told on stderr as it was read) is neither offered
  // nor written back in place of the operator's: the TNC keeps what it has.
  if (!stored.Refusal.empty()) return false;
  const bool latitude = IsLatitude(stored.Latitude);
  const bool longitude = IsLongitude(stored.Longitude);
  if (latitude) CopyCut(Latitude, stored.Latitude);
  if (longitude) CopyCut(Longitude, stored.Longitude);
  if (SameSetting(stored.Callsign, Callsign) && SamePath(stored) && latitude && longitude)
    return false;
  // "Done" writes all four: a profile with a callsign holds confirmed settings, which
  // are offered rather than what the TNC reported (its factory ones after a reset).
  const TStationValues reported = Station();
  if (stored.Callsign[0] != 0) TakeProfile(stored);
  if (EditTncInfo()) return true;
  SetStation(reported);
  return false;
}

bool TAprsConfig::TakeConfirmedSettings() {
  const TStationValues stored = ProfileStation();
  // A path longer than the TNC holds would be cut by it; the dialog refuses it too.
  if (stored.Callsign[0] == 0 || !stored.Refusal.empty() || std::strlen(stored.UnprotoPath) > CommandPathChars)
    return false;
  if (SameSetting(stored.Callsign, Callsign) && SamePath(stored)) return false;
  TakeProfile(stored);
  return true;
}

bool TAprsConfig::EditTncInfo() {
  TGetAPRSInfoDialog dialog(Owner, "GetAPRSInfoDialog", Callsign, UnprotoPath, Latitude, Longitude);
  dialog.Ax25Only = Ax25Only;
  if (dialog.Execute() == IDCANCEL) return false;
  // The TNC is programmed all the same: the operator confirmed these values.
  WriteProfile({{"Callsign", Callsign}, {"UnprotoPath", UnprotoPath}, {"Latitude", Latitude}, {"Longitude", Longitude}});
  return true;
}

void TAprsConfig::EditBeaconData() {
  ReadBeaconData();
  TAPRSBeaconDialog dialog(Owner, "APRSBeaconDialog", PersonalBeacon, &PositInterval, &BeaconInterval,
                           &ReportLayout);
  if (dialog.Execute() == IDCANCEL) return;
  const std::string posit = std::to_string(PositInterval);
  const std::string beacon = std::to_string(BeaconInterval);
  WriteProfile({{"PersonalBeacon", PersonalBeacon}, {"PositInterval", posit.c_str()}, {"BeaconInterval", beacon.c_str()},
                {"ReportLayout", ReportLayoutName(ReportLayout)}});
}
