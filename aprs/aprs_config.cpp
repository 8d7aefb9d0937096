#include "aprs/aprs_config.h"

#include "aprs/fixed_text.h"
#include "platform/file.h"
#include "platform/profile.h"

std::string ProfilePathIn(const std::string& dir) {
  std::string base = dir.empty() ? CurrentDirectory() : dir;
  // A directory that has gone away leaves the name relative to wherever we are.
  if (base.empty()) return ProfileName;
  if (base.back() != '/') base += '/';
  return base + ProfileName;
}

int16 ParseInterval(std::string_view text, int16 def) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  if (i == text.size()) return def;
  int value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return def;
    // Past 99 the value only needs to stay above 99.
    if (value < 1000) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < 0) value = 0;
  if (value > 99) value = 99;
  return static_cast<int16>(value);
}

TReportLayout ParseReportLayout(std::string_view text) {
  constexpr std::string_view standard = "standard";
  if (text.size() != standard.size()) return TReportLayout::Classic;
  for (size_t i = 0; i < text.size(); ++i)
    if ((text[i] | 0x20) != standard[i]) return TReportLayout::Classic;
  return TReportLayout::Standard;
}

const char* ReportLayoutName(TReportLayout layout) {
  return layout == TReportLayout::Standard ? "standard" : "classic";
}

TAprsConfig::TAprsConfig(TWindow* owner) : ProfilePath(ProfilePathIn("")), Owner(owner) {
  ReadBeaconData();
}

void TAprsConfig::ReadProfile(const char* key, char* buf, int size) const {
  GetPrivateProfileString(ProfileSection, key, "", buf, size, ProfilePath.c_str());
}

void TAprsConfig::WriteProfile(const char* key, const char* value) const {
  // The first write creates the profile: it names the layout, so that a station set up
  // now stays with what it sent from the start.
  if (!FileInfo(ProfilePath.c_str()).Exists)
    WritePrivateProfileString(ProfileSection, "ReportLayout", ReportLayoutName(ReportLayout), ProfilePath.c_str());
  WritePrivateProfileString(ProfileSection, key, value, ProfilePath.c_str());
}

void TAprsConfig::ReadStationValues() {
  ReadProfile("Callsign", Callsign, sizeof Callsign);
  ReadProfile("UnprotoPath", UnprotoPath, sizeof UnprotoPath);
  ReadProfile("Latitude", Latitude, sizeof Latitude);
  ReadProfile("Longitude", Longitude, sizeof Longitude);
}

void TAprsConfig::ReadBeaconData() {
  ReadProfile("PersonalBeacon", PersonalBeacon, sizeof PersonalBeacon);
  char text[32];
  ReadProfile("PositInterval", text, sizeof text);
  PositInterval = ParseInterval(text, PositInterval);
  ReadProfile("BeaconInterval", text, sizeof text);
  BeaconInterval = ParseInterval(text, BeaconInterval);
  ReadProfile("ReportLayout", text, sizeof text);
  if (*text)
    ReportLayout = ParseReportLayout(text);
  else if (FileInfo(ProfilePath.c_str()).Exists)
    ReportLayout = TReportLayout::Classic;  // an existing station's frames do not change
}
