// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/rain_history.h"

#include <algorithm>

namespace {
constexpr int32 MinutesPerHour = 60;
constexpr int32 MostRain = 32767;  // what an int16 figure holds
// The count's 16 bits wrap from 65535 to 0: a fall whose rise through the top is at
// most this many hundredths (10 inches between two records) is that wrap.
constexpr uint16 MostWrapRise = 1000;

// The rain from one count to the next.
int32 Rise(uint16 last, uint16 count) {
  const uint16 rise = static_cast<uint16>(count - last);
  if (count >= last || rise <= MostWrapRise) return rise;
  return count;  // a reset: it counts from 0
}
}  // namespace

TRainHistory::TRainHistory() {
  std::fill(Stamp, Stamp + Minutes, -1);
  std::fill(Total, Total + Minutes, 0);
}

void TRainHistory::Take(int32 minute, int16 count) {
  if (minute < 0) return;
  const uint16 c = static_cast<uint16>(count);
  if (Now >= 0) NowTotal += Rise(LastCount, c);
  if (minute < Now) std::replace_if(Stamp, Stamp + Minutes, [minute](int32 s) { return s > minute; }, -1);
  Stamp[minute % Minutes] = minute;
  Total[minute % Minutes] = NowTotal;
  LastCount = c;
  Now = minute;
}

int32 TRainHistory::RainSince(int32 minute) const {
  for (int32 m = minute; m >= 0 && m >= minute - ReferenceLagMinutes; --m)
    if (Stamp[m % Minutes] == m) return std::min(NowTotal - Total[m % Minutes], MostRain);
  return UnknownRain;
}

TRainFigures TRainHistory::Figures() const {
  TRainFigures f;
  if (Now < 0) return f;
  const int32 midnight = Now - Now % MinutesPerDay;
  f.LastHour = static_cast<int16>(RainSince(Now - MinutesPerHour));
  f.Last24Hours = static_cast<int16>(RainSince(Now - MinutesPerDay));
  f.SinceMidnight = static_cast<int16>(RainSince(midnight - 1));
  return f;
}
