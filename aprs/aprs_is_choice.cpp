// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/aprs_is_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "aprs/aprs_config.h"
#include "aprs/aprs_is_codec.h"
#include "platform/profile.h"
#include "platform/tcp_client.h"

namespace {
// Reads, checks and writes the profile keys that decide whether the station reports to APRS-IS.
// ReadAprsIsChoice fetches the values as text, fills in a missing interval and hands them to
// AprsIsFault. Only values without a fault are converted, so the conversions after it rely on that
// check. A fault is told on standard error and leaves On false. The citizen weather id test runs
// through all of this, as it sets the shortest interval and whether a passcode is used.
constexpr size_t CitizenPrefixChars = 2;
constexpr size_t LeastCitizenDigits = 4;
constexpr size_t MostCitizenDigits = 5;
// A login the servers take: letters and digits, an SSID after '-'.
constexpr size_t MostLoginChars = AprsIsLoginSize - 1;

// Empty text is not a number here, which keeps it away from std::stoi, where it would throw.
bool Digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool IsLogin(std::string_view login) {
  if (login.empty() || login.size() > MostLoginChars) return false;
  for (const char c : login)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  // A hyphen has to stand between other characters: "N0CALL-15" passes, "-15" and "N0CALL-" do
  // not.
  return login.front() != '-' && login.back() != '-';
}

// An IPv6 literal (more than one colon) is taken only in brackets, where its port is plain.
bool ParseServer(std::string_view text, std::string& host, uint16& port) {
  const std::string s(text);
  if (s.find(':') != s.rfind(':') && (s.empty() || s.front() != '[')) return false;
  if (!SplitHostPort(s, host, port)) return false;
  // Keeps blanks, control characters, bytes outside ASCII and leftover brackets out of the host
  // name.
  for (const char c : host)
    if (c <= ' ' || c > '~' || c == '[' || c == ']') return false;
  return !host.empty();
}

void Tell(const std::string& what) {
  const std::string line = "skelvane: " + what + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// The -1 for unusable text lies below both least intervals, so the caller's range check refuses it
// too: "7" gives 7, "100" and "x" give -1.
int16 IntervalOf(std::string_view text, int16 def) {
  if (text.empty()) return def;
  return Digits(text) && text.size() <= 2 ? static_cast<int16>(std::stoi(std::string(text))) : -1;
}
}  // namespace

std::string ReadAprsIsKey(const char* key, const std::string& path, int size) {
  std::string buf(static_cast<size_t>(size), '\0');
  // Cut to the length returned, so that the unused zero bytes do not count as part of the value.
  buf.resize(static_cast<size_t>(GetPrivateProfileString(ProfileSection, key, "", buf.data(), size, path.c_str())));
  return buf;
}

bool IsCitizenWeatherId(std::string_view login) {
  // Six or seven characters in all, so "CW123" is out. The length test also covers the indexing
  // and substr below.
  if (login.size() < CitizenPrefixChars + LeastCitizenDigits || login.size() > CitizenPrefixChars + MostCitizenDigits)
    return false;
  const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(login[0])));
  const char second = static_cast<char>(std::toupper(static_cast<unsigned char>(login[1])));
  return (first == 'C' || first == 'D' || first == 'E') && second == 'W' && Digits(login.substr(CitizenPrefixChars));
}

std::string AprsIsFault(std::string_view server, std::string_view login, std::string_view passcode,
                        std::string_view interval, std::string_view callsign) {
  std::string host;
  uint16 port = 0;
  if (!ParseServer(server, host, port)) return "The APRS-IS server must be host:port (IPv6 in brackets)!";
  // A callsign standing in is held to the login's limit of 9 characters, though the profile field
  // for it takes 15.
  const std::string_view used = login.empty() ? callsign : login;
  if (used.empty()) return "The APRS-IS login is missing: give one, or a callsign!";
  if (!IsLogin(used)) return "The APRS-IS login must be a callsign or a citizen weather id (CW1234)!";
  const bool citizen = IsCitizenWeatherId(used);
  // The digits and the length are tested before std::stoi, which then sees at most 99999 and
  // cannot throw; 32768 is the first number refused.
  if (!passcode.empty() && passcode != "-1" &&
      (!Digits(passcode) || passcode.size() > 5 || std::stoi(std::string(passcode)) > MostPasscode))
    return "The APRS-IS passcode must be -1 or a number of 0 to 32767!";
  // An empty interval counts as 5, which satisfies both minimums. With 4, a callsign login passes
  // and a citizen weather id is refused.
  const int16 minutes = IntervalOf(interval, LeastCitizenInterval);
  const int16 least = citizen ? LeastCitizenInterval : LeastAprsIsInterval;
  if (minutes < least || minutes > MostAprsIsInterval)
    return citizen ? "The APRS-IS interval of a citizen weather id must be 5 to 99 minutes!"
                   : "The APRS-IS interval must be 1 to 99 minutes!";
  return {};
}

TAprsIsChoice ReadAprsIsChoice(const std::string& path) {
  TAprsIsChoice choice;
  const std::string passcode = ReadAprsIsKey(AprsIsPasscodeKey, path, AprsIsPasscodeSize);
  // Found before the returns below, so it is set even when no server is named or a key is faulty.
  // The unverified code is no secret and does not count.
  choice.PasscodeExposed =
      !passcode.empty() && passcode != std::to_string(AprsIsUnverifiedPasscode) && ProfileReadableByOthers(path.c_str());
  choice.ServerText = ReadAprsIsKey(AprsIsServerKey, path, AprsIsServerSize);
  // Without a server the link is simply off, and nothing is told.
  if (choice.ServerText.empty()) return choice;
  const std::string login = ReadAprsIsKey(AprsIsLoginKey, path, AprsIsLoginSize);
  const std::string callsign = ReadAprsIsKey("Callsign", path, CallsignSize);
  std::string interval = ReadAprsIsKey(AprsIsIntervalKey, path, AprsIsIntervalSize);
  if (interval.empty()) {
    // PositInterval, but never closer than the citizen weather network takes.
    const std::string_view used = login.empty() ? std::string_view(callsign) : std::string_view(login);
    const int16 least = IsCitizenWeatherId(used) ? LeastCitizenInterval : LeastAprsIsInterval;
    // A PositInterval of 3 stays 3 for a callsign but becomes 5 for a citizen weather id; 0 is
    // raised to 1 or 5. The result always fits the check's upper limit, as ParseInterval stops at
    // 99.
    interval = std::to_string(std::max(least, ParseInterval(ReadAprsIsKey("PositInterval", path, AprsIsIntervalSize + 1), 5)));
  }
  // The passcode is never named in the line, only that it is wrong.
  //   skelvane: SKELVANE.INI: The APRS-IS login is missing: give one, or a callsign!; no reports to APRS-IS
  if (const std::string fault = AprsIsFault(choice.ServerText, login, passcode, interval, callsign); !fault.empty()) {
    Tell(std::string(ProfileName) + ": " + fault + "; no reports to APRS-IS");
    return choice;
  }
  // The result needs no test, since AprsIsFault has already parsed this same text.
  ParseServer(choice.ServerText, choice.Host, choice.Port);
  choice.Login = login.empty() ? callsign : login;
  for (char& c : choice.Login) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  choice.Citizen = IsCitizenWeatherId(choice.Login);
  // A citizen weather id logs in unverified even when the profile holds a passcode.
  choice.Passcode = choice.Citizen || passcode.empty() ? AprsIsUnverifiedPasscode : std::stoi(passcode);
  choice.IntervalMinutes = IntervalOf(interval, 5);
  choice.On = true;
  return choice;
}

bool WriteAprsIsKeys(const std::string& path, const std::string& server, const std::string& login,
                     const std::string& passcode, const std::string& interval) {
  const auto value = [](const std::string& v) { return v.empty() ? nullptr : v.c_str(); };
  const char* file = path.c_str();
  // The chain stops at the first failed write; keys written before it keep their new values.
  return WritePrivateProfileString(ProfileSection, AprsIsServerKey, value(server), file) &&
         WritePrivateProfileString(ProfileSection, AprsIsLoginKey, value(login), file) &&
         (passcode.empty() ? WritePrivateProfileString(ProfileSection, AprsIsPasscodeKey, nullptr, file)
                           : WritePrivateProfileSecret(ProfileSection, AprsIsPasscodeKey, passcode.c_str(), file)) &&
         WritePrivateProfileString(ProfileSection, AprsIsIntervalKey, value(interval), file);
}
