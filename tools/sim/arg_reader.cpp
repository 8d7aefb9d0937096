// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/arg_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

// Reads option values strictly: the whole text must be a number within the range, and the result
// is stored only on success. In TArgReader, Int and Real fetch their text through Value, which
// uses up one argument, and a failure leaves its message in error.
bool ParseLong(const std::string& text, long lo, long hi, long& out) {
  // strtol would read empty text as 0 with nothing left over.
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool TArgReader::Value(const std::string& option, std::string& out, std::string& error) {
  if (Done()) {
    error = option + " needs a value";
    return false;
  }
  out = Next();
  return true;
}

bool TArgReader::Int(const std::string& option, long lo, long hi, long& out, std::string& error) {
  std::string text;
  if (!Value(option, text, error)) return false;
  if (!ParseLong(text, lo, hi, out)) {
    error = option + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    return false;
  }
  return true;
}

bool TArgReader::Real(const std::string& option, double lo, double hi, double& out, std::string& error) {
  std::string text;
  if (!Value(option, text, error)) return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // A NaN passes both range tests and an overflow gives infinity, so isfinite has to turn both
  // away.
  if (text.empty() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) {
    error = option + " takes a number from " + std::to_string(lo) + " to " + std::to_string(hi);
    return false;
  }
  out = v;
  return true;
}
