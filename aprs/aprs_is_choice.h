// SPDX-License-Identifier: GPL-3.0-or-later
// Whether and how the station reports to the APRS internet service, from section
// "Skelvane" of the profile; off unless AprsIsServer is set:
//   AprsIsServer=rotate.aprs2.net:14580   (IPv6 literals in brackets: [2001:db8::1]:14580)
//   AprsIsLogin=CW1234                    (absent: the profile's Callsign)
//   AprsIsPasscode=12345                  (-1 or absent: unverified)
//   AprsIsInterval=10                     (minutes; absent: PositInterval)
// The keys, their checks and the reading of them live here; the dialog
// (aprs/aprs_is_dialog.h) and the link (app/aprs_is_link.h) use them.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.h"

constexpr const char AprsIsServerKey[] = "AprsIsServer";
constexpr const char AprsIsLoginKey[] = "AprsIsLogin";
constexpr const char AprsIsPasscodeKey[] = "AprsIsPasscode";
constexpr const char AprsIsIntervalKey[] = "AprsIsInterval";

// The edits and the profile values hold at most this many characters, the terminator included.
constexpr int AprsIsServerSize = 128;
constexpr int AprsIsLoginSize = 10;  // "N0CALL-15" and its terminator
constexpr int AprsIsPasscodeSize = 6;
constexpr int AprsIsIntervalSize = 3;

// Minutes between reports: the citizen weather network takes none closer than five.
constexpr int16 LeastAprsIsInterval = 1;
constexpr int16 LeastCitizenInterval = 5;
constexpr int16 MostAprsIsInterval = 99;
// A passcode is a 15-bit number.
constexpr int MostPasscode = 32767;

struct TAprsIsChoice {
  bool On = false;          // AprsIsServer set and every key usable
  std::string ServerText;   // as given, for the operator
  std::string Host;
  uint16 Port = 0;
  std::string Login;
  int Passcode = -1;        // never shown, logged or served
  int16 IntervalMinutes = 5;
  bool Citizen = false;     // a citizen weather id: one connection per report
  bool PasscodeExposed = false;  // the profile holds a passcode and its group or others may read it

  bool Verified() const { return Passcode >= 0; }
};

// "CW1234", "DW5678", "EW0001": a citizen weather id (any case), which needs no passcode.
bool IsCitizenWeatherId(std::string_view login);

// What is wrong with the four values as the dialog or the profile gives them, as one
// line for the operator; empty when they can be used. callsign stands for an empty login.
std::string AprsIsFault(std::string_view server, std::string_view login, std::string_view passcode,
                        std::string_view interval, std::string_view callsign);

// One key (or Callsign) of the profile at path, empty when absent; size as its edit's.
std::string ReadAprsIsKey(const char* key, const std::string& path, int size);

// Reads the four keys (and Callsign and PositInterval for their defaults) from the profile
// at path. Keys that cannot be used are told on standard error, and the link stays off.
// PasscodeExposed is found whether the link is on or not; the mode is never changed here.
TAprsIsChoice ReadAprsIsChoice(const std::string& path);

// Writes the four values (an empty one removes its key); a passcode makes the profile
// readable by its owner only. False when a write failed (told as the profile's writes are).
bool WriteAprsIsKeys(const std::string& path, const std::string& server, const std::string& login,
                     const std::string& passcode, const std::string& interval);
