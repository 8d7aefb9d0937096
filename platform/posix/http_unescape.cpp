// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/http_unescape.h"

namespace {
// The value of a hex digit; -1 for any other character.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
constexpr int HexBase = 16;
constexpr size_t EscapeLength = 3;  // "%hh"
}  // namespace

size_t DecodePercentKeepingNul(char* s) {
  size_t in = 0, out = 0;
  while (s[in]) {
    if (s[in] == '%') {
      const int high = HexValue(s[in + 1]);
      // The second digit is read only after a valid first one, so a '%' at the very end never
      // looks past the terminating 0.
      const int low = high < 0 ? -1 : HexValue(s[in + 2]);
      const int byte = high * HexBase + low;
      // A bad digit in either place leaves low at -1. "%2E" gives 2 * 16 + 14 = 46, the '.'; "%00"
      // gives 0 and is copied as text.
      if (low >= 0 && byte != 0) {
        s[out++] = static_cast<char>(byte);
        in += EscapeLength;
        continue;
      }
    }
    s[out++] = s[in++];
  }
  s[out] = 0;
  return out;
}
