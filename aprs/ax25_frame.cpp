// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/ax25_frame.h"

#include <cctype>

namespace {
constexpr uint8 LastAddressBit = 0x01;
// The bits of an SSID byte besides the SSID and the last-address bit: the two reserved
// bits, which senders set, and the command/response or has-been-repeated bit.
constexpr uint8 ReservedBits = 0x60;
constexpr uint8 CommandOrRepeatedBit = 0x80;
constexpr int SsidShift = 1;

bool IsCallChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

void AppendAddress(std::vector<uint8>& out, const TAx25Address& a, bool highBit, bool last) {
  for (size_t i = 0; i < Ax25CallLetters; ++i) {
    const char c = i < a.Call.size() ? a.Call[i] : ' ';
    out.push_back(static_cast<uint8>(static_cast<uint8>(c) << 1));
  }
  uint8 ssid = static_cast<uint8>(ReservedBits | (a.Ssid << SsidShift));
  if (highBit) ssid |= CommandOrRepeatedBit;
  if (last) ssid |= LastAddressBit;
  out.push_back(ssid);
}

// One address of a frame heard; false when its letters are not those of a callsign.
bool ReadAddress(const uint8* p, TAx25Address& a) {
  a.Call.clear();
  bool padding = false;
  for (size_t i = 0; i < Ax25CallLetters; ++i) {
    if (p[i] & LastAddressBit) return false;  // a letter never has its low bit set
    const char c = static_cast<char>(p[i] >> 1);
    if (c == ' ') {
      padding = true;
      continue;
    }
    if (padding || !IsCallChar(c)) return false;
    a.Call += c;
  }
  if (a.Call.empty()) return false;
  a.Ssid = (p[6] >> SsidShift) & 0x0F;
  a.Repeated = (p[6] & CommandOrRepeatedBit) != 0;
  return true;
}

std::string AddressText(const TAx25Address& a) {
  return a.Ssid == 0 ? a.Call : a.Call + "-" + std::to_string(a.Ssid);
}
}  // namespace

bool ParseAx25Address(std::string_view text, TAx25Address& out) {
  text = Trim(text);
  const size_t dash = text.find('-');
  const std::string_view call = text.substr(0, dash);
  if (call.empty() || call.size() > Ax25CallLetters) return false;
  TAx25Address a;
  for (char c : call) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!IsCallChar(up)) return false;
    a.Call += up;
  }
  if (dash != std::string_view::npos) {
    const std::string_view ssid = text.substr(dash + 1);
    if (ssid.empty() || ssid.size() > 2) return false;
    int value = 0;
    for (char c : ssid) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value > Ax25MaxSsid) return false;
    a.Ssid = value;
  }
  out = a;
  return true;
}

bool ParseAx25Path(std::string_view path, std::vector<TAx25Address>& out) {
  out.clear();
  if (Trim(path).empty()) return true;
  while (true) {
    const size_t comma = path.find(',');
    TAx25Address a;
    if (!ParseAx25Address(path.substr(0, comma), a) || out.size() == Ax25MaxDigipeaters) return false;
    out.push_back(a);
    if (comma == std::string_view::npos) return true;
    path.remove_prefix(comma + 1);
  }
}

std::string Ax25Refusal(const char* callsign, const char* path) {
  TAx25Address a;
  if (!ParseAx25Address(callsign ? callsign : "", a))
    return "A KISS TNC needs a callsign of 1 to 6 letters or digits, with an SSID of 0 to 15 (N0CALL-9)!";
  std::vector<TAx25Address> digis;
  if (!ParseAx25Path(path ? path : "", digis))
    return "A KISS TNC needs a path of at most 8 callsigns, split at commas (WIDE1-1,WIDE2-1)!";
  return "";
}

std::vector<uint8> EncodeUiFrame(const TAx25Address& source, const TAx25Address& destination,
                                 const std::vector<TAx25Address>& digipeaters, std::string_view info) {
  std::vector<uint8> out;
  out.reserve((2 + digipeaters.size()) * Ax25AddressBytes + 2 + info.size());
  // A command frame: the destination's C bit set, the source's clear.
  AppendAddress(out, destination, true, false);
  AppendAddress(out, source, false, digipeaters.empty());
  for (size_t i = 0; i < digipeaters.size(); ++i) AppendAddress(out, digipeaters[i], false, i + 1 == digipeaters.size());
  out.push_back(Ax25ControlUi);
  out.push_back(Ax25PidNoLayer3);
  out.insert(out.end(), info.begin(), info.end());
  return out;
}

bool DecodeUiFrame(const uint8* data, size_t size, std::string& monitor) {
  if (size > Ax25MaxFrameBytes) return false;
  size_t addresses = 0;
  while (true) {
    if ((addresses + 1) * Ax25AddressBytes > size) return false;
    ++addresses;
    if (data[addresses * Ax25AddressBytes - 1] & LastAddressBit) break;
    if (addresses == 2 + Ax25MaxDigipeaters) return false;
  }
  if (addresses < 2) return false;
  const size_t head = addresses * Ax25AddressBytes;
  if (size < head + 2 || data[head] != Ax25ControlUi || data[head + 1] != Ax25PidNoLayer3) return false;

  TAx25Address a[2 + Ax25MaxDigipeaters];
  for (size_t i = 0; i < addresses; ++i)
    if (!ReadAddress(data + i * Ax25AddressBytes, a[i])) return false;
  std::string line = AddressText(a[1]) + ">" + AddressText(a[0]);
  // The star marks the last digipeater that has repeated the frame.
  size_t lastRepeated = 0;
  for (size_t i = 2; i < addresses; ++i)
    if (a[i].Repeated) lastRepeated = i;
  for (size_t i = 2; i < addresses; ++i) line += "," + AddressText(a[i]) + (i == lastRepeated ? "*" : "");
  line += ':';
  for (size_t i = head + 2; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\r' || c == '\n' || c == '\0') break;
    line += c;
  }
  monitor = line;
  return true;
}
