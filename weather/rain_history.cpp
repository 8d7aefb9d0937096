// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/rain_history.h"

#include <algorithm>

#include "weather/rain_count.h"

namespace {
constexpr int32 MinutesPerHour = 60;
// RainSince caps at this, so the casts to int16 in Figures lose nothing.
constexpr int32 MostRain = 32767;  // what an int16 figure holds
}  // namespace

TRainHistory::TRainHistory() {
  std::fill(Stamp, Stamp + Minutes, -1);
  std::fill(Total, Total + Minutes, 0);
}

void TRainHistory::Take(int32 minute, int16 count) {
  if (minute < 0) return;
  const uint16 c = static_cast<uint16>(count);
  // The first record only sets the base: no earlier count exists to measure a rise from.
  if (Now >= 0) NowTotal += RainRise(LastCount, c);
  if (minute < Now) std::replace_if(Stamp, Stamp + Minutes, [minute](int32 s) { return s > minute; }, -1);
  // Minutes that are a multiple of the ring's size apart share an entry, so the stamp tells which
  // one it holds.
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
  // The reference for the day is the last record before midnight. With Now at 1500, midnight is
  // 1440 and the search starts at 1439. On the run's first day it starts at -1 and finds nothing,
  // so the figure stays unknown.
  const int32 midnight = Now - Now % MinutesPerDay;
  f.LastHour = static_cast<int16>(RainSince(Now - MinutesPerHour));
  f.Last24Hours = static_cast<int16>(RainSince(Now - MinutesPerDay));
  f.SinceMidnight = static_cast<int16>(RainSince(midnight - 1));
  return f;
}
