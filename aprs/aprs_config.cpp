// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/aprs_config.h"

#include <cstring>
#include <vector>

#include "aprs/fixed_text.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/profile.h"

namespace {
bool Digits(std::string_view s, size_t from, size_t to) {
  for (size_t i = from; i <= to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}
}  // namespace

// "4903.50N"
bool IsLatitude(std::string_view t) {
  return t.size() == 8 && Digits(t, 0, 3) && t[4] == '.' && Digits(t, 5, 6) && (t[7] == 'N' || t[7] == 'S');
}

// "07201.75W"
bool IsLongitude(std::string_view t) {
  return t.size() == 9 && Digits(t, 0, 4) && t[5] == '.' && Digits(t, 6, 7) && (t[8] == 'E' || t[8] == 'W');
}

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

// e.g. "UnprotoPath in SKELVANE.INI is longer than the 79 characters it can hold!"
void TAprsConfig::ReadProfile(const char* key, char* buf, int size, std::string* refusal) const {
  bool refused = false;
  GetPrivateProfileString(ProfileSection, key, "", buf, size, ProfilePath.c_str(), &refused);
  if (refused && refusal && refusal->empty())
    *refusal = std::string(key) + " in " + ProfileName + " is longer than the " + std::to_string(size - 1) +
               " characters it can hold!";
}

bool TAprsConfig::WriteProfile(std::initializer_list<std::pair<const char*, const char*>> keys) const {
  // The first write creates the profile: it names the layout, so that a station set up
  // now stays with what it sent from the start.
  std::vector<std::pair<const char*, const char*>> all;
  if (!FileInfo(ProfilePath.c_str()).Exists) all.emplace_back("ReportLayout", ReportLayoutName(ReportLayout));
  all.insert(all.end(), keys.begin(), keys.end());
  for (const auto& [key, value] : all) {
    int error = 0;
    if (WritePrivateProfileString(ProfileSection, key, value, ProfilePath.c_str(), &error)) continue;
    // "Could not save /home/op/wx/SKELVANE.INI: Permission denied."
    const std::string text = "Could not save " + ProfilePath + ": " + std::strerror(error) + ".";
    MessageBox(Owner, text.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

void TAprsConfig::ReadStationValues() {
  ProfileRefusal.clear();
  ReadProfile("Callsign", Callsign, sizeof Callsign, &ProfileRefusal);
  ReadProfile("UnprotoPath", UnprotoPath, sizeof UnprotoPath, &ProfileRefusal);
  ReadProfile("Latitude", Latitude, sizeof Latitude, &ProfileRefusal);
  ReadProfile("Longitude", Longitude, sizeof Longitude, &ProfileRefusal);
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
