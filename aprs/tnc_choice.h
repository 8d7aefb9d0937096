// SPDX-License-Identifier: GPL-3.0-or-later
// Which kind of TNC the station uses and where it is, from section "Skelvane" of the
// profile. A command-mode TNC is searched for on the COM ports; a KISS TNC is named:
//   TncMode=KISS
//   KissPort=COM2            (or localhost:8001 for KISS over TCP)
//   KissBaud=9600
#pragma once
#include <string>

#include "platform/types.h"

enum class TTncMode { Command, Kiss };
enum class TKissWireKind { None, Serial, Tcp };

constexpr uint32 DefaultKissBaud = 9600;  // bits per second
// A KISS port may be given any speed of the serial driver's table from this one up, in
// bits per second; the table's slower ones are teleprinter speeds no TNC runs at.
constexpr uint32 MinKissBaud = 300;

struct TTncChoice {
  TTncMode Mode = TTncMode::Command;
  TKissWireKind Wire = TKissWireKind::None;  // None in command mode, and for a KISS port not understood
  int16 ComIndex = -1;                      // 0 for COM1, with a serial wire
  uint32 Baud = DefaultKissBaud;  // bits per second
  std::string Host;  // with a TCP wire
  uint16 TcpPort = 0;
  std::string PortText;  // the KissPort value as given, for the operator

  // The COM port the KISS TNC holds, -1 for none: left out of every search.
  int16 KissComIndex() const { return Mode == TTncMode::Kiss && Wire == TKissWireKind::Serial ? ComIndex : -1; }
};

// The KissPort edit and the profile value hold at most this many characters, the
// terminator included.
constexpr int KissPortSize = 128;

// The profile's keys for the TNC, read here and written by the TNC kind dialog.
constexpr const char TncModeKey[] = "TncMode";
constexpr const char KissPortKey[] = "KissPort";
constexpr const char KissBaudKey[] = "KissBaud";
// One of those keys as the profile at path holds it, def when it is absent.
std::string ReadTncKey(const char* key, const std::string& path, const char* def = "");

// The profile's TncMode values: "KISS" (read in any case), anything else command mode.
constexpr const char KissModeName[] = "KISS";
constexpr const char CommandModeName[] = "command";
bool IsKissModeName(const std::string& text);

// Takes a KissPort text into choice's wire: "COM1".."COM4" (any case) a serial one,
// "host:port" a TCP one. False for any other text, which leaves the wire as it was.
bool ParseKissPort(const std::string& text, TTncChoice& choice);

// Takes a KissBaud text ("115200": digits only) into baud when it is a speed of the
// serial driver's table (CommSpeeds) of at least MinKissBaud; false otherwise, and baud
// is left alone.
bool ParseKissBaud(const std::string& text, uint32& baud);
// The speeds ParseKissBaud takes, for the operator: "300, 600, ... or 4000000".
std::string KissSpeedList();

// Reads "TncMode", "KissPort" and "KissBaud" from the profile at path. A KissPort or a
// KissBaud that cannot be used is told on standard error; such a port leaves the KISS
// mode without a TNC, such a speed gives the default.
TTncChoice ReadTncChoice(const std::string& path);
