// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated TNC's command interpreter: bytes in, bytes out, frames on the air.
// No I/O here, so tests can drive it directly.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct TTncSettings {
  std::string MyCall = "N0CALL";
  std::string Unproto = "APRS via WIDE2-2";  // destination, "via", digipeaters
  // The last weather report is the usual beacon text: it carries the position.
  std::string BText = "/221213/4903.50N/07201.75W_Skelvane TNC simulator";
  std::string Beacon = "EVERY 0";
  bool Echo = true;
  bool Capitals = false;  // answer "MYCALL N0CALL" instead of "MYcall N0CALL"
};

struct TTncOutput {
  std::string ToHost;                // bytes the TNC sends back on the serial line
  std::vector<std::string> OnAir;    // one monitor line per frame sent
  std::vector<std::string> Notes;    // mode changes and new settings, for the log
};

class TTncMachine {
public:
  explicit TTncMachine(TTncSettings settings = {});

  TTncOutput Feed(std::string_view bytes);

  bool Converse() const { return ConverseMode; }
  const TTncSettings& Settings() const { return S; }
  // A frame as a monitor shows it: "N0CALL>APRS,WIDE2-2:payload".
  std::string MonitorLine(std::string_view payload) const;
  // A reset, as a glitch of its supply gives it: factory settings, command mode, and
  // its banner and prompt on the line.
  TTncOutput Reset();

private:
  void OnCommandByte(char c, TTncOutput& out);
  void OnConverseByte(char c, TTncOutput& out);
  void RunCommand(const std::string& line, TTncOutput& out);
  std::string Keyword(const char* mixed) const;

  TTncSettings S;
  bool ConverseMode = false;
  std::string Line;  // the command line or frame being typed
};

// "APRS via WIDE,RELAY" (or "APRS VIA WIDE RELAY", "aprs v wide") as the TNC keeps it:
// "APRS via WIDE,RELAY". Empty for an empty or malformed setting (a name that is not
// letters, digits and '-' up to nine characters, "via" without a path).
std::string NormalizeUnproto(std::string_view text);

// What a TNC keeps after a reset: "NOCALL", no digipeaters ("CQ"), no beacon text.
TTncSettings FactorySettings();
// The first words of a TNC after a reset, ending with its prompt:
// CR LF "Skelvane TNC simulator 1.0" CR LF "cmd:".
extern const char kTncBanner[];

// A frame heard from another station, as a TNC with HEADERLN shows it: the header on a
// line of its own, then the text: CR LF "N0CALL-9>APRS,WIDE2-2:" CR LF "?What?" CR LF.
std::string HeardFrame(std::string_view header, std::string_view text);

// Line n of a flood of traffic heard on a busy channel: CR LF and `length` characters,
// "N0CALL-9>APRS,WIDE2-2:000042 " and a monitor text repeated to the length. Like a
// monitored frame it starts a line of its own, so a prompt before it stands alone; it
// never holds the prompt or "?What?".
std::string FloodLine(long n, size_t length);
