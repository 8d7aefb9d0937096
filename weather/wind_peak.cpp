// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/wind_peak.h"

#include <algorithm>

TWindPeak::TWindPeak() { std::fill(Stamp, Stamp + Minutes, -1); }

void TWindPeak::Take(int32 minute, int16 tenthsMph) {
  if (minute < 0 || tenthsMph < 0) return;
  const int32 i = minute % Minutes;
  // Another stamp means the entry is reused: minute 7 falls on entry 2 and replaces minute 2.
  if (Stamp[i] != minute) {
    Stamp[i] = minute;
    Most[i] = tenthsMph;
  } else {
    Most[i] = std::max(Most[i], tenthsMph);
  }
}

int16 TWindPeak::Peak(int32 minute) const {
  int16 peak = UnknownWind;
  // Old entries are left in place, so the stamp decides: for minute 7, stamps 3 to 7 count.
  for (int32 i = 0; i < Minutes; ++i)
    if (Stamp[i] >= 0 && Stamp[i] <= minute && Stamp[i] > minute - Minutes) peak = std::max(peak, Most[i]);
  return peak;
}
