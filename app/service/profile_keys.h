// SPDX-License-Identifier: GPL-3.0-or-later
// Every key of the profile that the service takes up when asked (SIGHUP), with what a
// change of it takes up, so that a reload can say in one line what it took.
#pragma once
#include <array>
#include <string>

// What a change of a key takes up.
enum class TKeyUse : unsigned {
  Station = 1,  // callsign, path, position: the TNC is programmed from the profile
  Air = 2,      // beacon text, intervals, layout: the settings the strings go out with
  TncKind = 4,  // the TNC chosen anew, as the TNC kind dialog does
  WebPage = 8,  // the page opened again at its new address
  AprsIs = 16,  // the APRS-IS link taken up anew
  Archive = 32,  // the archive opened again at its new file
  Mqtt = 64,     // the MQTT link taken up anew
};

struct TProfileKey {
  const char* Name;
  TKeyUse Use;
  bool Secret = false;  // its value is never in a line: a change shows as "Key=(changed)"
  const char* Default = "";  // what an absent key means
};

constexpr int ProfileKeyCount = 24;
extern const std::array<TProfileKey, ProfileKeyCount> ProfileKeys;

// The values of every key as the profile holds them, the key's default where absent.
struct TProfileKeys {
  std::array<std::string, ProfileKeyCount> Values;
  static TProfileKeys Read(const std::string& path);
};

// What changed from before to after.
struct TKeyChanges {
  unsigned Uses = 0;  // TKeyUse bits
  // "PersonalBeacon=Shack weather, BeaconInterval=20" in the table's order; a key
  // taken out of the profile shows as "Key=" and its default.
  std::string Text;
  bool Has(TKeyUse use) const { return (Uses & static_cast<unsigned>(use)) != 0; }
};
TKeyChanges CompareKeys(const TProfileKeys& before, const TProfileKeys& after);
