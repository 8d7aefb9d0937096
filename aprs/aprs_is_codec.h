// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of the APRS internet service (APRS-IS), as its servers document them: the
// login line the client sends, the server's lines it reads (comments, keepalives and the
// answer to the login), and the report lines it sends. Pure functions and a line reader;
// the connection is the link's (app/aprs_is_link.h).
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The program as the login line names it.
constexpr const char SkelvaneName[] = "Skelvane";
constexpr const char SkelvaneVersion[] = "0.1";

// The longest line either side may send, CR LF included, in bytes.
constexpr size_t AprsIsLineMaxBytes = 512;

// The passcode of an unverified login: the server takes its reports only from a
// citizen weather id, which needs none.
constexpr int AprsIsUnverifiedPasscode = -1;

// True when text holds no byte below a space, no DEL and nothing past 7-bit ASCII: what
// may go into a line sent to the server.
bool IsAprsIsText(std::string_view text);

// The login line, CR LF ended; empty when the login cannot go into it.
std::string AprsIsLoginLine(std::string_view login, int passcode);

// A report as the server takes it: the source, the destination APRS and the path of a
// station on the internet, then the information field (a trailing CR dropped), CR LF
// ended. Empty when the line would carry a control character or pass AprsIsLineMaxBytes.
std::string AprsIsReportLine(std::string_view login, std::string_view info);

enum class TServerLineKind {
  Comment,  // "#": the banner, keepalives and notices
  Logresp,  // "# logresp ...": the answer to the login
  Packet,   // anything else: traffic the client does not ask for, ignored
};

enum class TLoginAnswer { Verified, Unverified };

struct TLogresp {
  std::string Login;   // as the server names it back
  TLoginAnswer Answer = TLoginAnswer::Unverified;
  std::string Server;  // the server's name, made safe to show (ShownText)
};

// What one line from the server (without its CR LF) is; a logresp's parts into resp.
TServerLineKind ParseServerLine(std::string_view line, TLogresp& resp);

// Text from the network made safe for a log line or the status line: printable ASCII
// kept, every other byte shown as '?', at most most bytes.
std::string ShownText(std::string_view text, size_t most);

// Cuts the bytes the server sends into lines (CR, LF or both end one). A line longer
// than AprsIsLineMaxBytes is dropped whole, up to its end, and counted; only
// AprsIsLineMaxBytes are ever held.
class TAprsIsLineReader {
public:
  void Feed(const char* data, size_t size, const std::function<void(std::string_view)>& line);
  void Reset();
  unsigned LinesDropped() const { return Dropped; }

private:
  std::string Held;
  bool Skipping = false;  // inside an overlong line
  unsigned Dropped = 0;
};
