// SPDX-License-Identifier: GPL-3.0-or-later
// Device-control strings, the mode-command syntax of the original platform:
//   COM2:2400,n,8,1
// port, speed in bits per second, parity (n, o or e), data bits (5-8), stop bits
// (1 or 2). Fields after the speed may be left out and default to n, 8, 1; spaces
// between fields are allowed.
#include <cctype>
#include <string>
#include <vector>

#include "platform/posix/comm_device.h"

namespace {
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == ',')
      fields.emplace_back();
    else if (c != ' ' && c != '\t')
      fields.back() += c;
  }
  return fields;
}

bool ParseNumber(const std::string& s, unsigned long limit, unsigned long& out) {
  if (s.empty() || s.size() > 9) return false;
  unsigned long v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + static_cast<unsigned long>(c - '0');
  }
  if (v > limit) return false;
  out = v;
  return true;
}
}  // namespace

bool ParseCommDef(const char* def, TDCB& dcb) {
  int port = ComPortNumber(def);
  if (port == 0 || def[4] != ':') return false;
  std::vector<std::string> f = SplitFields(def + 5);
  if (f.size() > 4) return false;

  TDCB out = dcb;
  out.Id = static_cast<int16>(port - 1);
  unsigned long baud = 0;
  if (!ParseNumber(f[0], 4000000, baud) || baud == 0) return false;
  out.BaudRate = static_cast<uint32>(baud);

  out.Parity = 0;
  if (f.size() > 1) {
    if (f[1].size() != 1) return false;
    switch (std::tolower(static_cast<unsigned char>(f[1][0]))) {
      case 'n': out.Parity = 0; break;
      case 'o': out.Parity = 1; break;
      case 'e': out.Parity = 2; break;
      default: return false;
    }
  }
  out.ByteSize = 8;
  if (f.size() > 2) {
    unsigned long bits = 0;
    if (!ParseNumber(f[2], 8, bits) || bits < 5) return false;
    out.ByteSize = static_cast<uint8>(bits);
  }
  out.StopBits = 0;
  if (f.size() > 3) {
    if (f[3] == "1")
      out.StopBits = 0;
    else if (f[3] == "2")
      out.StopBits = 2;
    else
      return false;
  }
  dcb = out;
  return true;
}
