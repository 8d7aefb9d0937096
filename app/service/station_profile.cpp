// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/service/station_profile.h"

#include "aprs/aprs_config.h"
#include "aprs/settings_dialogs.h"
#include "platform/file.h"
#include "platform/profile.h"

namespace {
// Takes the station's values from the profile once and answers questions about that copy. Read
// fills the structure; Complete, Missing and Differs then work on it without opening the file
// again, so a later edit shows only after another Read.
std::string ReadKey(const std::string& path, const char* key) {
  char buf[64];
  GetPrivateProfileString(ProfileSection, key, "", buf, sizeof buf, path.c_str());
  return buf;
}
}  // namespace

TStationProfile TStationProfile::Read() {
  TStationProfile p;
  p.Path = ProfilePathIn("");
  const TFileInfo info = FileInfo(p.Path.c_str());
  p.Exists = info.Exists && info.Regular;
  // Path is already set here because Missing names it even when there is no file.
  if (!p.Exists) return p;
  p.Callsign = ReadKey(p.Path, "Callsign");
  p.UnprotoPath = ReadKey(p.Path, "UnprotoPath");
  p.Latitude = ReadKey(p.Path, "Latitude");
  p.Longitude = ReadKey(p.Path, "Longitude");
  return p;
}

// A callsign of nothing but blanks counts as none.
bool TStationProfile::Complete() const { return Exists && *SkipBlanks(Callsign.c_str()) != 0; }

std::string TStationProfile::Missing() const {
  if (!Exists) return "no " + std::string(ProfileName) + " at " + Path;
  if (!Complete()) return "no Callsign in " + Path;
  return "";
}

bool TStationProfile::Differs(const TAprsConfig& config) const {
  const struct {
    const std::string& Given;
    const char* Field;
  } values[] = {{Callsign, config.Callsign},
                {UnprotoPath, config.UnprotoPath},
                {Latitude, config.Latitude},
                {Longitude, config.Longitude}};
  // An empty value is skipped: with only Callsign given and equal to the TNC's, the result is
  // false whatever position the TNC holds.
  for (const auto& v : values)
    if (!v.Given.empty() && v.Given != v.Field) return true;
  return false;
}
