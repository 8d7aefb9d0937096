// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/cell_line.h"

#include <charconv>

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\n'; }
}  // namespace

// A pressure slot: "10132 10128 10130"; a wind slot with its direction: "120 40 85 270".
int FormatCellLine(const TStatCell& cell, const TReading* dirAtMax, char (&out)[32]) {
  if (!cell.HasData()) {
    out[0] = '\0';
    return 0;
  }
  char* p = out;
  char* end = out + sizeof out - 1;
  int16 v[4] = {cell.Max.Value, cell.Min.Value, cell.Avg.Value, dirAtMax ? dirAtMax->Value : int16{0}};
  int n = dirAtMax ? 4 : 3;
  for (int i = 0; i < n; ++i) {
    if (i) *p++ = ' ';
    p = std::to_chars(p, end, v[i]).ptr;  // 4 x 6 digits and 3 blanks always fit
  }
  *p = '\0';
  return static_cast<int>(p - out);
}

// "10132 10128 10130" with need 3 gives Max 10132, Min 10128, Avg 10130.
bool ParseCellLine(const char* line, int need, int16 (&values)[4]) {
  const char* p = line;
  const char* end = line;
  while (*end) ++end;
  for (int i = 0; i < need; ++i) {
    while (p < end && IsBlank(*p)) ++p;
    if (p == end) return false;
    int16 v = 0;
    auto [next, ec] = std::from_chars(p, end, v);
    if (ec != std::errc() || (next < end && !IsBlank(*next))) return false;
    values[i] = v;
    p = next;
  }
  return true;
}

TLineRead ReadDayFileLine(TTextIn& is, TDayFileLine& line) {
  int kept = 0;
  long total = 0;
  bool sawAny = false;
  for (;;) {
    const int c = is.Get();
    if (c < 0) {
      if (!sawAny) {
        line[0] = '\0';
        return TLineRead::End;
      }
      break;
    }
    sawAny = true;
    if (c == '\n') break;
    // CR LF is one line end; a CR alone ends a line too.
    if (c == '\r') {
      if (is.Peek() == '\n') is.Get();
      break;
    }
    if (kept < DayFileLineMax) line[kept++] = static_cast<char>(c);
    ++total;
  }
  line[kept] = '\0';
  return total > DayFileLineMax ? TLineRead::LongLine : TLineRead::Line;
}
