// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/readings.h"

#include <cstring>

namespace {
// One decimal per power of ten in `scale`: 10 prints -15 as -1.5, 100 prints 5 as 0.05.
// Works on the magnitude in 32 bits so that -32768 prints too.
TTextStream& PrintFixed(TTextStream& os, int16 value, int32 scale, int digits) {
  int32 v = value;
  if (v < 0) {
    // The sign goes out on its own because the whole part may be 0: -5 in tenths prints as -0.5,
    // where -5 / 10 alone would lose the minus.
    os << '-';
    v = -v;
  }
  // The zero fill pads the decimals, so 5 in hundredths ends in 05. The caller's fill is put back
  // afterwards.
  const char oldFill = os.Fill('0');
  os << v / scale << '.' << TTextStream::Width{digits} << v % scale;
  os.Fill(oldFill);
  return os;
}

void CopyUnit(char (&dst)[8], const char* src) {
  // strncpy adds no terminator when the text fills its limit, so the last byte is set separately.
  // A null unit becomes an empty one, and longer text is cut to seven characters.
  std::strncpy(dst, src ? src : "", sizeof dst - 1);
  dst[sizeof dst - 1] = '\0';
}

constexpr int16 MonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}  // namespace

TTextStream& TReading::Print(TTextStream& os) const {
  // The date and time readings leave the fill at '0', so it is set back to a blank here.
  os.Fill(' ');
  return os << Value;
}

TTextStream& TDirectionReading::Print(TTextStream& os) const { return os << Value << "deg"; }

TSpeedReading::TSpeedReading(const char* unit) { SetUnit(unit); }
void TSpeedReading::SetUnit(const char* unit) { CopyUnit(Unit, unit); }
TTextStream& TSpeedReading::Print(TTextStream& os) const {
  return PrintFixed(os, Value, 10, 1) << Unit;
}

TPressureReading::TPressureReading(const char* unit) { SetUnit(unit); }
void TPressureReading::SetUnit(const char* unit) { CopyUnit(Unit, unit); }
TTextStream& TPressureReading::Print(TTextStream& os) const {
  return PrintFixed(os, Value, 10, 1) << Unit;
}

TTextStream& THumidityReading::Print(TTextStream& os) const {
  return PrintFixed(os, Value, 10, 1) << '%';
}

TTextStream& TTempReading::Print(TTextStream& os) const {
  return PrintFixed(os, Value, 10, 1) << Unit;
}

TTextStream& TRainReading::Print(TTextStream& os) const {
  return PrintFixed(os, Value, 100, 2) << "in";
}

void TDateReading::Split(int16& month, int16& day) const {
  // Counts days from 1 and takes off whole months until the rest fits. Value 59 gives 60, less 31
  // and 28 leaves 1 with m at 2: 1 March. With Leap set, February takes 29 days and the same value
  // is 29 February.
  int32 d = static_cast<int32>(Value) + 1;
  int16 m = 0;
  // The bound keeps MonthLength in range: value 365 without Leap runs through all twelve months
  // and ends as month 12, day 1.
  while (m < 12) {
    int32 len = MonthLength[m] + (m == 1 && Leap ? 1 : 0);
    if (d <= len) break;
    d -= len;
    ++m;
  }
  month = m;
  day = static_cast<int16>(d);
}

int16 TDateReading::MonthDay() const {
  int16 month, day;
  Split(month, day);
  return static_cast<int16>((month + 1) * 100 + day);
}

TTextStream& TDateReading::Print(TTextStream& os) const {
  int16 month, day;
  Split(month, day);
  os.Fill('0');
  return os << TTextStream::Width{2} << month + 1 << '/' << TTextStream::Width{2} << day;
}

TTextStream& TTimeReading::Print(TTextStream& os) const {
  os.Fill('0');
  return os << TTextStream::Width{2} << Value / 60 << ':' << TTextStream::Width{2} << Value % 60;
}

TTextStream& TYearReading::Print(TTextStream& os) const { return os << Value; }
