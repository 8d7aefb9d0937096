// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/tnc_sim.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Models a TNC as a state machine without any input or output of its own: bytes go in through
// Feed, and the replies, notes and frames they cause come back in a TTncOutput. Each byte goes to
// the command or the converse handler according to the current mode. Both handlers collect text in
// the same Line buffer, so it is emptied at each change of mode. A carriage return ends the line,
// which is then run as a command or sent as a frame under the current callsign and path.
constexpr char kCommandModeByte = 0x03;
constexpr size_t kMaxLine = 256;  // a longer frame goes out in pieces, as with PACLEN
constexpr size_t kMaxBText = 120;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Strips blanks only; tabs and other control characters stay.
std::string Trim(std::string_view s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

// Separators in a row count as one, so no token is empty: "APRS via WIDE1-1,,WIDE2-2" gives four.
std::vector<std::string> Tokens(std::string_view s, std::string_view separators) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    size_t a = s.find_first_not_of(separators, i);
    if (a == std::string_view::npos) break;
    size_t b = s.find_first_of(separators, a);
    if (b == std::string_view::npos) b = s.size();
    out.emplace_back(s.substr(a, b - a));
    i = b;
  }
  return out;
}

// Commands may be cut short to their capitals, in any letter case, as on a real TNC:
// "MY", "myc" and "MYCALL" all mean MYcall.
enum class TCmd { None, MyCall, Unproto, BText, Beacon, Echo, Converse };
struct TCmdName {
  const char* Name;
  size_t MinLength;
  TCmd Cmd;
};
constexpr TCmdName kCommands[] = {
    {"MYCALL", 2, TCmd::MyCall}, {"UNPROTO", 1, TCmd::Unproto},   {"BTEXT", 2, TCmd::BText},
    {"BEACON", 1, TCmd::Beacon}, {"ECHO", 1, TCmd::Echo},         {"CONVERSE", 4, TCmd::Converse},
    {"K", 1, TCmd::Converse},
};

// The minimum lengths keep short forms apart: "B" is BEACON because BTEXT needs two letters, and
// "CON" is nothing because CONVERSE needs four. The first match in the table wins, so a new
// command must not share an accepted short form with an earlier one.
TCmd Lookup(const std::string& word) {
  const std::string w = Upper(word);
  for (const TCmdName& c : kCommands) {
    std::string_view name(c.Name);
    if (w.size() >= c.MinLength && w.size() <= name.size() && name.substr(0, w.size()) == w) return c.Cmd;
  }
  return TCmd::None;
}

// A callsign as a TNC takes it: up to nine letters, digits and '-'.
bool CallLike(std::string_view s) {
  return !s.empty() && s.size() <= 9 &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
}

}  // namespace

// Gives the one stored form of a path, or an empty string when it is refused: "aprs v
// wide1-1,wide2-2" becomes "APRS via WIDE1-1,WIDE2-2". MonitorLine relies on this form.
std::string NormalizeUnproto(std::string_view text) {
  std::vector<std::string> t = Tokens(text, " ,");
  if (t.empty() || !std::all_of(t.begin(), t.end(), [](const std::string& x) { return CallLike(x); })) return {};
  std::string out = Upper(t[0]);
  if (t.size() == 1) return out;
  const std::string via = Upper(t[1]);
  // Ten tokens are the destination, the "via" and eight digipeaters. "APRS WIDE2-2" is refused for
  // lack of the "via", and "APRS via" for having nothing after it.
  if ((via != "VIA" && via != "V") || t.size() < 3 || t.size() > 10) return {};
  out += " via ";
  for (size_t i = 2; i < t.size(); ++i) out += (i > 2 ? "," : "") + Upper(t[i]);
  return out;
}

TTncMachine::TTncMachine(TTncSettings settings) : S(std::move(settings)) {
  std::string u = NormalizeUnproto(S.Unproto);
  S.Unproto = u.empty() ? "CQ" : u;
  S.MyCall = Upper(S.MyCall);
}

// The fields not set here take the defaults of TTncSettings, so choices made on the command line
// do not outlive a reset.
TTncSettings FactorySettings() {
  TTncSettings s;
  s.MyCall = "NOCALL";
  s.Unproto = "CQ";
  s.BText.clear();
  return s;
}

const char kTncBanner[] = "\r\nSkelvane TNC simulator 1.0\r\ncmd:";

TTncOutput TTncMachine::Reset() {
  TTncOutput out;
  S = FactorySettings();
  if (ConverseMode) out.Notes.push_back("command mode");
  ConverseMode = false;
  // Otherwise text typed before the reset would become the start of the next command.
  Line.clear();
  out.Notes.push_back("reset to factory settings");
  out.ToHost = kTncBanner;
  return out;
}

std::string HeardFrame(std::string_view header, std::string_view text) {
  return "\r\n" + std::string(header) + "\r\n" + std::string(text) + "\r\n";
}

std::string TTncMachine::MonitorLine(std::string_view payload) const {
  std::vector<std::string> t = Tokens(S.Unproto, " ,");
  std::string out = S.MyCall + ">" + (t.empty() ? "CQ" : t[0]);
  // Starts at 2 because token 1 is the "via", which is not part of a frame: N0CALL with "APRS via
  // WIDE2-2" gives "N0CALL>APRS,WIDE2-2:" and the payload.
  for (size_t i = 2; i < t.size(); ++i) out += "," + t[i];
  out += ":";
  out += payload;
  return out;
}

std::string TTncMachine::Keyword(const char* mixed) const { return S.Capitals ? Upper(mixed) : mixed; }

// The mode is looked at for every byte, so text following "K" and a carriage return in the same
// block already goes on the air. Mode and Line last between calls, so a command may arrive in any
// number of pieces.
TTncOutput TTncMachine::Feed(std::string_view bytes) {
  TTncOutput out;
  for (char c : bytes) {
    if (c == kCommandModeByte) {
      // Ctrl-C: back to command mode from anywhere, dropping what was typed.
      Line.clear();
      if (ConverseMode) out.Notes.push_back("command mode");
      ConverseMode = false;
      out.ToHost += "\r\ncmd:";
    } else if (ConverseMode) {
      OnConverseByte(c, out);
    } else {
      OnCommandByte(c, out);
    }
  }
  return out;
}

void TTncMachine::OnConverseByte(char c, TTncOutput& out) {
  if (c == '\n') return;
  if (c != '\r') Line += c;
  // An empty line sends nothing. That also covers a carriage return just after a full piece of 256
  // bytes: the piece has gone out and Line is empty, so no empty frame follows.
  if ((c == '\r' && !Line.empty()) || Line.size() >= kMaxLine) {
    out.OnAir.push_back(MonitorLine(Line));
    Line.clear();
  }
}

void TTncMachine::OnCommandByte(char c, TTncOutput& out) {
  if (c == '\n') return;
  if (c == '\r') {
    // The TNC starts a new line itself, echo or not, so its answers stand alone.
    out.ToHost += "\r\n";
    std::string line;
    // Line must be empty before the command runs: after CONVERSE it collects the payload, and the
    // command's own text would otherwise go out in front of it.
    line.swap(Line);
    RunCommand(line, out);
    return;
  }
  if (c == '\b' || c == 0x7F) {
    if (!Line.empty()) {
      // The echo steps back, blanks the character and steps back again. With nothing typed there
      // is no echo, so the prompt is not rubbed out.
      Line.pop_back();
      if (S.Echo) out.ToHost += "\b \b";
    }
    return;
  }
  // Further bytes are dropped without an echo, but the carriage return still runs what was kept.
  if (Line.size() >= kMaxLine) return;
  Line += c;
  if (S.Echo) out.ToHost += c;
}

void TTncMachine::RunCommand(const std::string& typed, TTncOutput& out) {
  const std::string line = Trim(typed);
  std::vector<std::string> replies;
  const size_t blank = line.find(' ');
  const std::string word = line.substr(0, blank);
  const std::string arg = blank == std::string::npos ? std::string() : Trim(line.substr(blank));
  // Callers copy the old value before they overwrite it; the host is told the old one, the log the
  // new one.
  auto was = [&](const std::string& old, const std::string& what) {
    replies.push_back("was " + old);
    out.Notes.push_back(what);
  };

  switch (line.empty() ? TCmd::None : Lookup(word)) {
    case TCmd::MyCall:
      if (arg.empty()) {
        replies.push_back(Keyword("MYcall") + " " + S.MyCall);
      } else if (!CallLike(arg)) {
        replies.push_back("?bad parameter");
      } else {
        std::string old = S.MyCall;
        S.MyCall = Upper(arg);
        was(old, "MYcall " + S.MyCall);
      }
      break;
    case TCmd::Unproto:
      if (arg.empty()) {
        replies.push_back(Keyword("Unproto") + " " + (S.Capitals ? Upper(S.Unproto) : S.Unproto));
      } else if (std::string u = NormalizeUnproto(arg); u.empty()) {
        replies.push_back("?bad parameter");
      } else {
        std::string old = S.Unproto;
        S.Unproto = u;
        was(old, "Unproto " + S.Unproto);
      }
      break;
    case TCmd::BText:
      if (arg.empty()) {
        replies.push_back(Keyword("BText") + " " + S.BText);
      } else {
        std::string old = S.BText;
        // A longer text is cut to 120 bytes, not refused.
        S.BText = arg.substr(0, kMaxBText);
        was(old, "BText " + S.BText);
      }
      break;
    case TCmd::Beacon: {
      std::vector<std::string> t = Tokens(arg, " ");
      long n = -1;
      // Three digits at most, checked before the conversion, so std::stol can neither fail nor
      // overflow. Anything else leaves n at -1, which the range check below refuses; "e 10" is
      // stored as "EVERY 10".
      if (t.size() == 2 && !t[1].empty() && t[1].size() <= 3 &&
          std::all_of(t[1].begin(), t[1].end(), [](char d) { return std::isdigit(static_cast<unsigned char>(d)); }))
        n = std::stol(t[1]);
      const std::string how = t.empty() ? "" : Upper(t[0]);
      if (arg.empty()) {
        replies.push_back("BEACON " + S.Beacon);
      } else if (n >= 0 && n <= 250 && (how == "E" || how == "EVERY" || how == "A" || how == "AFTER")) {
        std::string old = S.Beacon;
        S.Beacon = std::string(how[0] == 'E' ? "EVERY " : "AFTER ") + std::to_string(n);
        was(old, "BEACON " + S.Beacon);
      } else {
        replies.push_back("?bad parameter");
      }
      break;
    }
    case TCmd::Echo:
      // ECHO without an argument changes nothing and brings only the prompt.
      if (Upper(arg) == "ON" || Upper(arg) == "OFF") {
        S.Echo = Upper(arg) == "ON";
        out.Notes.push_back("ECHO " + Upper(arg));
      } else if (!arg.empty()) {
        replies.push_back("?bad parameter");
      }
      break;
    case TCmd::Converse:
      ConverseMode = true;
      out.Notes.push_back("converse mode");
      return;  // no prompt: what follows goes on the air
    case TCmd::None:
      if (!line.empty()) replies.push_back("?What?");
      break;
  }
  // The prompt comes last, after all replies, and an empty line brings the prompt alone. Asking
  // "MY" gives "MYcall N0CALL" and then "cmd:".
  for (const std::string& r : replies) out.ToHost += r + "\r\n";
  out.ToHost += "cmd:";
}

std::string FloodLine(long n, size_t length) {
  char head[40];
  // The remainder keeps the counter to six digits, so the head is 29 characters long and fits the
  // buffer; after 999999 the numbers start again at 0.
  std::snprintf(head, sizeof head, "N0CALL-9>APRS,WIDE2-2:%06ld ", n % 1000000);
  static const char kText[] = "=4903.50N/07201.75W-busy channel, every station at once; ";
  std::string line(head);
  while (line.size() < length) line += kText;
  // The length is exact even when shorter than the head: 10 gives "N0CALL-9>A". The line end in
  // front adds the two bytes that TFlood counts on top of FloodLength.
  line.resize(length);
  return "\r\n" + line;
}
