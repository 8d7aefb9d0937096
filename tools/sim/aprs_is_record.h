// SPDX-License-Identifier: GPL-3.0-or-later
// The record the APRS-IS simulator keeps of its connections: one line per event, so
// that a test can read back what a client sent, byte for byte, and how it was logged in.
#pragma once
#include <string>
#include <vector>

enum class TAprsIsEvent {
  Open,        // a client connected; the text: "MS ms", since the server started
  Login,       // its login line
  Verified,    // a line sent after a verified login
  Unverified,  // a line sent after an unverified one (a real server drops these)
  Fault,       // a line that broke the line rules, or a login that could not be read
  Close,       // the connection ended
};

struct TAprsIsRecord {
  int Connection = 0;  // counted from 1 in the order of connecting
  TAprsIsEvent Event = TAprsIsEvent::Open;
  std::string Text;    // the line as received, without CR LF; the fault; who closed
};

// One record line, LF ended:
//   3 verified N0CALL>APRS,TCPIP*:@251200z4903.50N/07201.75W_...
// the connection, the event's name (open, login, verified, unverified, fault, close),
// and when there is text a space and the text.
std::string AprsIsRecordLine(const TAprsIsRecord& r);

// Reads a whole record back; lines it cannot read are skipped.
std::vector<TAprsIsRecord> ParseAprsIsRecord(const std::string& text);
