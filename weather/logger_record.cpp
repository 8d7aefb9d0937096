// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/logger_record.h"

namespace {
constexpr int16 LineLength = 42;
constexpr int16 FieldDigits = 4;
// Where each field of TLoggerField starts, after the "!!".
constexpr int16 FieldOffset[LoggerFieldCount] = {2, 6, 10, 14, 18, 22, 26, 30, 34, 38};

// 0..15, or -1 for a character that is no hex digit (bytes above 127 included).
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

int32 HexToLong(const char* text) {
  // Unsigned so that a text of more than eight digits wraps instead of overflowing.
  uint32 result = 0;
  for (const char* p = text; *p; ++p) {
    int d = HexDigit(*p);
    if (d < 0) return 0;
    result = result * 16u + static_cast<uint32>(d);
  }
  return static_cast<int32>(result);
}

// A data-logger line: "!!" and ten fields of four hex digits, 42 characters, e.g.
// !!00AA008002C5000427940302023C01C2000E0258
// (wind 00AA, direction 0080, outdoor temp 02C5, rain 0004, pressure 2794, indoor temp
// 0302, outdoor humidity 023C, indoor humidity 01C2, day 000E, minute 0258).
TLoggerRecord::TLoggerRecord(const char* line) : Line(line), Valid(0) {
  if (!line || line[0] != '!' || line[1] != '!') return;
  // Measures no further than one past the expected end.
  int16 n = 2;
  while (n <= LineLength && line[n] != '\0') ++n;
  Valid = n == LineLength ? 1 : 0;
}

int32 TLoggerRecord::Field(TLoggerField field) const {
  char buf[FieldDigits + 1];
  const char* src = Line + FieldOffset[static_cast<int16>(field)];
  for (int i = 0; i < FieldDigits; ++i) buf[i] = src[i];
  buf[FieldDigits] = '\0';
  return HexToLong(buf);
}

bool TLoggerRecord::FieldReadable(TLoggerField field) const {
  const char* src = Line + FieldOffset[static_cast<int16>(field)];
  for (int i = 0; i < FieldDigits; ++i)
    if (HexDigit(src[i]) < 0) return false;
  return true;
}
