// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/aprs_config.h"

#include <cstring>
#include <vector>

#include "aprs/fixed_text.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/profile.h"

namespace {
// Checks position texts and moves settings between the profile and a TAprsConfig. Fault is the one
// check behind all the latitude and longitude functions, which differ only in the limits and
// letters they hand it. Profile values come in through ReadProfile, which tells an absent key from
// an empty one, and are then parsed, filtered or replaced by defaults before they reach the
// fields. Everything works on ProfilePath, so the constructor sets it before the first read.
bool Digits(std::string_view s, size_t from, size_t to) {
  for (size_t i = from; i <= to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Expects digits only, which Fault makes sure of first: "4903.50N" from 0 with count 2 gives 4 *
// 10 + 9 = 49.
int Number(std::string_view s, size_t from, size_t count) {
  int n = 0;
  for (size_t i = from; i < from + count; ++i) n = n * 10 + (s[i] - '0');
  return n;
}

constexpr int MinutesPerDegree = 60;
constexpr int MostLatitudeDegrees = 90;
constexpr int MostLongitudeDegrees = 180;

// "DDMM.hhN" with degreeDigits 2, "DDDMM.hhW" with 3: the form, then the ranges a
// receiver takes (js-aprs-fap drops the position of a frame with 9130.00N).
TPositionFault Fault(std::string_view t, size_t degreeDigits, int mostDegrees, char positive, char negative) {
  // Degrees and two minute digits stand before the dot: index 4 of 8 characters for a latitude, 5
  // of 9 for a longitude.
  const size_t dot = degreeDigits + 2;
  // The length is compared first, as the tests after it index the text without a bounds check.
  if (t.size() != dot + 4 || !Digits(t, 0, dot - 1) || t[dot] != '.' || !Digits(t, dot + 1, dot + 2) ||
      (t[dot + 3] != positive && t[dot + 3] != negative))
    return TPositionFault::Form;
  const int degrees = Number(t, 0, degreeDigits);
  const int minutes = Number(t, degreeDigits, 2);
  const int hundredths = Number(t, dot + 1, 2);
  if (degrees > mostDegrees) return TPositionFault::Degrees;
  if (minutes >= MinutesPerDegree) return TPositionFault::Minutes;
  // Exactly 90 or 180 degrees is still a position, so 9000.00N passes; one hundredth more does
  // not.
  if (degrees == mostDegrees && (minutes > 0 || hundredths > 0)) return TPositionFault::Beyond;
  return TPositionFault::None;
}
}  // namespace

// "4903.50N"
TPositionFault LatitudeFault(std::string_view t) { return Fault(t, 2, MostLatitudeDegrees, 'N', 'S'); }

// "07201.75W"
TPositionFault LongitudeFault(std::string_view t) { return Fault(t, 3, MostLongitudeDegrees, 'E', 'W'); }

bool IsLatitude(std::string_view t) { return LatitudeFault(t) == TPositionFault::None; }
bool IsLongitude(std::string_view t) { return LongitudeFault(t) == TPositionFault::None; }

const char* PositionFaultText(TPositionAxis axis, TPositionFault fault) {
  const bool lat = axis == TPositionAxis::Latitude;
  switch (fault) {
    case TPositionFault::None: return "";
    case TPositionFault::Form: return lat ? "Latitude must be given in digits!" : "Longitude must be given in digits!";
    case TPositionFault::Degrees:
      return lat ? "Latitude degrees must be 0 to 90!" : "Longitude degrees must be 0 to 180!";
    case TPositionFault::Minutes:
      return lat ? "Latitude minutes must be 0 to 59!" : "Longitude minutes must be 0 to 59!";
    case TPositionFault::Beyond:
      return lat ? "Latitude must be at most 90 degrees!" : "Longitude must be at most 180 degrees!";
  }
  return "";
}

std::string ProfilePathIn(const std::string& dir) {
  std::string base = dir.empty() ? CurrentDirectory() : dir;
  // A directory that has gone away leaves the name relative to wherever we are.
  if (base.empty()) return ProfileName;
  // The slash is added only where it is lacking, so "/" gives "/SKELVANE.INI" and not two slashes.
  if (base.back() != '/') base += '/';
  return base + ProfileName;
}

int16 ParseInterval(std::string_view text, int16 def) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  // Empty text and a lone minus hold no number and give def, not 0.
  if (i == text.size()) return def;
  int value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return def;
    // Past 99 the value only needs to stay above 99.
    if (value < 1000) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  // A negative number is valid input and becomes 0 rather than def: "-5" gives 0, "250" gives 99.
  if (value < 0) value = 0;
  if (value > 99) value = 99;
  return static_cast<int16>(value);
}

TReportLayout ParseReportLayout(std::string_view text) {
  constexpr std::string_view standard = "standard";
  if (text.size() != standard.size()) return TReportLayout::Classic;
  // Setting bit 0x20 turns a capital into its small letter, 'S' (0x53) into 's' (0x73). The equal
  // lengths checked above keep the index within both texts.
  for (size_t i = 0; i < text.size(); ++i)
    if ((text[i] | 0x20) != standard[i]) return TReportLayout::Classic;
  return TReportLayout::Standard;
}

const char* ReportLayoutName(TReportLayout layout) {
  return layout == TReportLayout::Standard ? "standard" : "classic";
}

TAprsConfig::TAprsConfig(TWindow* owner) : ProfilePath(ProfilePathIn("")), Owner(owner) {
  // The fields' initial values are in place by now, and ReadBeaconData falls back to them for keys
  // the profile lacks.
  ReadBeaconData();
}

// e.g. "UnprotoPath in SKELVANE.INI is longer than the 79 characters it can hold!"
bool TAprsConfig::ReadProfile(const char* key, char* buf, int size, std::string* refusal) const {
  // A value read holds no control byte, so this default tells an absent key; a value
  // too long for its field is not taken, and reads as absent.
  constexpr char absent[] = "\x01";
  bool refused = false;
  GetPrivateProfileString(ProfileSection, key, absent, buf, size, ProfilePath.c_str(), &refused);
  // The first refusal stays, so of several reads sharing one string only the earliest overlong key
  // is told. The count leaves out the terminator: a size of 80 gives 79.
  if (refused && refusal && refusal->empty())
    *refusal = std::string(key) + " in " + ProfileName + " is longer than the " + std::to_string(size - 1) +
               " characters it can hold!";
  if (std::strcmp(buf, absent) != 0) return true;
  buf[0] = 0;
  return false;
}

bool TAprsConfig::WriteProfile(std::initializer_list<std::pair<const char*, const char*>> keys) const {
  // The first write creates the profile: it names the layout, so that a station set up
  // now stays with what it sent from the start.
  std::vector<std::pair<const char*, const char*>> all;
  // Looked up before the loop, whose first write may create the file and so hide that it was new.
  if (!FileInfo(ProfilePath.c_str()).Exists) all.emplace_back("ReportLayout", ReportLayoutName(ReportLayout));
  all.insert(all.end(), keys.begin(), keys.end());
  // Keys written before a failing one stay in the profile; nothing is rolled back.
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

bool TAprsConfig::ReadStationValues() {
  ProfileRefusal.clear();
  ReadProfile("Callsign", Callsign, sizeof Callsign, &ProfileRefusal);
  ReadProfile("UnprotoPath", UnprotoPath, sizeof UnprotoPath, &ProfileRefusal);
  // These are as large as the fields, so a text too long for its field is refused at the read and
  // never cut to fit.
  char latitude[LatitudeSize], longitude[LongitudeSize];
  ReadProfile("Latitude", latitude, sizeof latitude, &ProfileRefusal);
  ReadProfile("Longitude", longitude, sizeof longitude, &ProfileRefusal);
  // One unusable text replaces both, so that a real latitude is never paired with the default
  // longitude.
  const bool position = IsLatitude(latitude) && IsLongitude(longitude);
  CopyCut(Latitude, position ? latitude : DefaultLatitude);
  CopyCut(Longitude, position ? longitude : DefaultLongitude);
  return Callsign[0] != 0 && position;
}

void TAprsConfig::ReadBeaconData() {
  ReadProfile("PersonalBeacon", PersonalBeacon, sizeof PersonalBeacon);
  // Filters in place: kept never runs ahead of c, so no character is overwritten before it is
  // read. "A|B~C" becomes "ABC".
  char* kept = PersonalBeacon;
  for (const char* c = PersonalBeacon; *c; ++c)
    if (!std::strchr(BeaconForbidden, *c)) *kept++ = *c;
  *kept = 0;
  char text[32];
  ReadProfile("PositInterval", text, sizeof text);
  // An absent key leaves text empty, and ParseInterval then returns the interval already in
  // memory.
  PositInterval = ParseInterval(text, PositInterval);
  ReadProfile("BeaconInterval", text, sizeof text);
  BeaconInterval = ParseInterval(text, BeaconInterval);
  ReadProfile("ReportLayout", text, sizeof text);
  // An absent key and an empty value look the same here; both give classic once the file exists.
  if (*text)
    ReportLayout = ParseReportLayout(text);
  else if (FileInfo(ProfilePath.c_str()).Exists)
    ReportLayout = TReportLayout::Classic;  // an existing station's frames do not change
}
