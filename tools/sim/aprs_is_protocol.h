// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of the APRS-IS protocol as a server speaks it: the client's login line,
// the passcode that verifies it, the server's answer, and the rules every line obeys.
#pragma once
#include <cstddef>
#include <string>

// The longest line either side may send, its CR LF included.
constexpr size_t AprsIsMaxLineBytes = 512;

// A client's login line, split into its words.
struct TAprsIsLogin {
  std::string Call;      // as sent, SSID included
  std::string Passcode;  // as sent; "-1" asks for an unverified login
  std::string Software;  // the name after "vers"
  std::string Version;
  std::string Filter;    // what follows "filter", empty when none
};

// Reads the login line (without its CR LF):
//   user N0CALL-13 pass 13023 vers Skelvane 0.1 filter r/49/-72/50
// "user", "pass" and "vers" with their values are required, in this order; "filter"
// may follow. False (with a message) for anything else.
bool ParseAprsIsLogin(const std::string& line, TAprsIsLogin& login, std::string& error);

// The passcode of a callsign: the public hash of its upper-cased base call (the SSID
// dropped), 0 to 32767. N0CALL and n0call-9 both give 13023.
int AprsIsPasscode(const std::string& call);

// True when the login's passcode is the one of its callsign.
bool AprsIsVerified(const TAprsIsLogin& login);

// The server's answer to a login, without its CR LF:
//   # logresp N0CALL-13 verified, server SKELSIM
std::string AprsIsLogresp(const std::string& call, bool verified, const std::string& server);

// What breaks the line rules in a line a client sent, as a short phrase ("control
// character 0x07 at byte 12", "line of 600 bytes, more than 512"); empty when none.
// The line is given without its LF; a line must end in CR.
std::string AprsIsLineFault(const std::string& lineWithCr);
