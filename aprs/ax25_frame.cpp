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

// Why an address cannot go into a frame.
enum class TAx25Fault { None, Empty, NotLetterOrDigit, TooLong, BadSsid, RepeatedMark, TooManyDigipeaters };

// The address of a text, or why it cannot be one (and out is left alone).
TAx25Fault Ax25AddressFault(std::string_view text, TAx25Address& out) {
  text = Trim(text);
  // Copied from a monitor line: the mark of a digipeater that has repeated the frame.
  if (!text.empty() && text.back() == '*') return TAx25Fault::RepeatedMark;
  const size_t dash = text.find('-');
  const std::string_view call = text.substr(0, dash);
  if (call.empty()) return TAx25Fault::Empty;
  TAx25Address a;
  for (char c : call) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!IsCallChar(up)) return TAx25Fault::NotLetterOrDigit;
    a.Call += up;
  }
  if (call.size() > Ax25CallLetters) return TAx25Fault::TooLong;
  if (dash != std::string_view::npos) {
    const std::string_view ssid = text.substr(dash + 1);
    if (ssid.empty() || ssid.size() > 2) return TAx25Fault::BadSsid;
    int value = 0;
    for (char c : ssid) {
      if (c < '0' || c > '9') return TAx25Fault::BadSsid;
      value = value * 10 + (c - '0');
    }
    if (value > Ax25MaxSsid) return TAx25Fault::BadSsid;
    a.Ssid = value;
  }
  out = a;
  return TAx25Fault::None;
}

// The digipeaters of a path, and the fault of the first one that cannot be carried;
// bad names the text of that one.
TAx25Fault PathFault(std::string_view path, std::vector<TAx25Address>& out, std::string_view& bad) {
  out.clear();
  if (Trim(path).empty()) return TAx25Fault::None;
  while (true) {
    const size_t comma = path.find(',');
    TAx25Address a;
    bad = Trim(path.substr(0, comma));
    if (const TAx25Fault fault = Ax25AddressFault(bad, a); fault != TAx25Fault::None) return fault;
    if (out.size() == Ax25MaxDigipeaters) return TAx25Fault::TooManyDigipeaters;
    out.push_back(a);
    if (comma == std::string_view::npos) return TAx25Fault::None;
    path.remove_prefix(comma + 1);
  }
}

// Why the address bad of a callsign or path cannot be carried, for the operator.
std::string FaultText(TAx25Fault fault, std::string_view bad, bool path) {
  const std::string subject = "\"" + std::string(bad) + "\" ";
  switch (fault) {
    case TAx25Fault::Empty:
      return path ? "it has an empty digipeater (two commas together, or one at an end)" : "it is empty";
    case TAx25Fault::NotLetterOrDigit:
      return subject + "holds a character other than letters, digits and the '-' of an SSID";
    case TAx25Fault::TooLong: return subject + "has more than 6 letters or digits";
    case TAx25Fault::BadSsid: return subject + "has no SSID of 0 to 15 after its '-'";
    case TAx25Fault::RepeatedMark:
      return subject + "ends in the '*' of a digipeater heard repeating, which is no part of a path";
    case TAx25Fault::TooManyDigipeaters: return subject + "is a ninth digipeater; AX.25 carries at most 8";
    case TAx25Fault::None: break;
  }
  return "";
}
}  // namespace

bool ParseAx25Address(std::string_view text, TAx25Address& out) {
  return Ax25AddressFault(text, out) == TAx25Fault::None;
}

bool ParseAx25Path(std::string_view path, std::vector<TAx25Address>& out) {
  std::string_view bad;
  return PathFault(path, out, bad) == TAx25Fault::None;
}

// e.g. "A KISS TNC cannot carry the path "WIDE1-1,WIDE2-1*": "WIDE2-1*" holds a character
// other than letters, digits and the '-' of an SSID!"
std::string Ax25Refusal(const char* callsign, const char* path) {
  const std::string_view call = Trim(callsign ? callsign : "");
  TAx25Address a;
  if (const TAx25Fault fault = Ax25AddressFault(call, a); fault != TAx25Fault::None)
    return "A KISS TNC cannot carry the callsign \"" + std::string(call) + "\": " + FaultText(fault, call, false) + "!";
  const std::string_view digis = Trim(path ? path : "");
  std::vector<TAx25Address> parsed;
  std::string_view bad;
  if (const TAx25Fault fault = PathFault(digis, parsed, bad); fault != TAx25Fault::None)
    return "A KISS TNC cannot carry the path \"" + std::string(digis) + "\": " + FaultText(fault, bad, true) + "!";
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
