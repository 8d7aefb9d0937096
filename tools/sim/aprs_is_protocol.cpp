// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/aprs_is_protocol.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

#include "tools/sim/arg_reader.h"

namespace {

// Splits and judges single lines of an APRS-IS session as plain strings, with no socket or state
// of its own. A login line is cut into words and checked by position, its passcode is compared
// with a hash of the callsign, and the verdict goes into the logresp text. Line faults are tested
// separately, on the line with its CR still attached.
constexpr int PasscodeSeed = 0x73e2;
constexpr int PasscodeMask = 0x7fff;
constexpr long PasscodeLowest = -1;
constexpr long PasscodeHighest = 99999;

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

bool ParseAprsIsLogin(const std::string& line, TAprsIsLogin& login, std::string& error) {
  const std::vector<std::string> w = Words(line);
  if (w.size() < 7 || w[0] != "user" || w[2] != "pass" || w[4] != "vers") {
    error = "not a login line (user CALL pass PASSCODE vers NAME VERSION)";
    return false;
  }
  long passcode = 0;
  // The number serves only as a range check, -1 to 99999; the login keeps the passcode as it was
  // typed.
  if (!ParseLong(w[3], PasscodeLowest, PasscodeHighest, passcode)) {
    error = "passcode \"" + w[3] + "\" is not a number";
    return false;
  }
  login = TAprsIsLogin{w[1], w[3], w[5], w[6], ""};
  if (w.size() > 7) {
    if (w[7] != "filter" || w.size() == 8) {
      error = "after the version only \"filter ...\" may follow";
      return false;
    }
    // Words are joined again with single spaces, so a run of blanks in the filter shrinks to one.
    for (size_t i = 8; i < w.size(); ++i) login.Filter += (i > 8 ? " " : "") + w[i];
  }
  return true;
}

int AprsIsPasscode(const std::string& call) {
  std::string base;
  for (char c : call) {
    if (c == '-') break;
    base += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  int hash = PasscodeSeed;
  // Two characters at a time, high byte first; an odd last one fills only the high byte. N0CALL:
  // 0x73e2 ^ 0x4e30 ^ 0x4341 ^ 0x4c4c = 0x32df = 13023.
  for (size_t i = 0; i < base.size(); i += 2) {
    hash ^= static_cast<unsigned char>(base[i]) << 8;
    if (i + 1 < base.size()) hash ^= static_cast<unsigned char>(base[i + 1]);
  }
  return hash & PasscodeMask;
}

bool AprsIsVerified(const TAprsIsLogin& login) {
  // Compared as text, so "013023" does not verify, and "-1" cannot match because the masked hash
  // is never negative.
  return login.Passcode == std::to_string(AprsIsPasscode(login.Call));
}

std::string AprsIsLogresp(const std::string& call, bool verified, const std::string& server) {
  return "# logresp " + call + (verified ? " verified" : " unverified") + ", server " + server;
}

std::string AprsIsLineFault(const std::string& lineWithCr) {
  // The 1 added is the LF already cut off: 511 bytes with the CR pass, 512 do not.
  if (lineWithCr.size() + 1 > AprsIsMaxLineBytes)
    return "line of " + std::to_string(lineWithCr.size() + 1) + " bytes, more than " +
           std::to_string(AprsIsMaxLineBytes);
  if (lineWithCr.empty() || lineWithCr.back() != '\r') return "line ends in LF without CR";
  // Stops before the final CR; a CR further forward counts as a control character, as does a tab,
  // while bytes from 0x80 up pass.
  for (size_t i = 0; i + 1 < lineWithCr.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(lineWithCr[i]);
    if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x", c);
      return std::string("control character ") + hex + " at byte " + std::to_string(i);
    }
  }
  return "";
}
