// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/logger_line.h"

// Each field goes out from its top four bits down, so leading zeros stay: 0x0094 gives 0, 0, 9, 4.
std::string LoggerLine(const TLoggerFields& fields) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  constexpr int kDigitsPerField = 4;
  std::string line = "!!";
  line.reserve(2 + LoggerFieldCount * kDigitsPerField);
  for (uint16_t f : fields)
    for (int shift = 12; shift >= 0; shift -= 4) line += kHex[(f >> shift) & 0xF];
  return line;
}
