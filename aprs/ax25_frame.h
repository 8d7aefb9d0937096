// SPDX-License-Identifier: GPL-3.0-or-later
// AX.25 UI frames as APRS sends them: the addresses, control 0x03 (UI), PID 0xF0 (no
// layer 3) and the information field. Built from the settings' callsign and path, read
// back into the monitor line a TNC shows for what it hears.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

constexpr size_t Ax25CallLetters = 6;   // letters or digits of a callsign, at most
constexpr int Ax25MaxSsid = 15;
constexpr size_t Ax25MaxDigipeaters = 8;
constexpr size_t Ax25AddressBytes = 7;  // six shifted letters and the SSID byte
constexpr uint8 Ax25ControlUi = 0x03;
constexpr uint8 Ax25PidNoLayer3 = 0xF0;
// The information field of the largest frame (the default maximum of AX.25).
constexpr size_t Ax25MaxInfoBytes = 256;
constexpr size_t Ax25MaxFrameBytes = (2 + Ax25MaxDigipeaters) * Ax25AddressBytes + 2 + Ax25MaxInfoBytes;
// The destination of every APRS frame the program sends, as command mode's "Unproto APRS".
constexpr const char Ax25AprsDestination[] = "APRS";

struct TAx25Address {
  std::string Call;  // capital letters and digits, 1..6
  int Ssid = 0;
  // Digipeaters only: the frame has been repeated by this one ("*" in a monitor line).
  bool Repeated = false;
};

// "N0CALL-9" (or "n0call", SSID 0; blanks around it allowed) as an address; false when
// AX.25 cannot carry it.
bool ParseAx25Address(std::string_view text, TAx25Address& out);
// The digipeaters of a path as the settings hold it, "WIDE1-1,WIDE2-1" (blanks beside
// the commas allowed); an empty path has none. False when one of them cannot be carried
// or there are more than eight.
bool ParseAx25Path(std::string_view path, std::vector<TAx25Address>& out);
// Why the callsign or the path cannot go into an AX.25 frame, for the operator: which
// value, which part of it and why; empty when both can.
std::string Ax25Refusal(const char* callsign, const char* path);

// The UI frame from source to destination via the digipeaters, carrying info as it is.
std::vector<uint8> EncodeUiFrame(const TAx25Address& source, const TAx25Address& destination,
                                 const std::vector<TAx25Address>& digipeaters, std::string_view info);

// The monitor line of a UI frame heard, e.g. "N0CALL-9>APRS,WIDE1*,WIDE2-1:!4000.00N/09000.00W-";
// false when the bytes are no UI frame (a bad address field, too short, too long). The
// information field ends at its first CR, LF or NUL, which the line could not show.
bool DecodeUiFrame(const uint8* data, size_t size, std::string& monitor);
