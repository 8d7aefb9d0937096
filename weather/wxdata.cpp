// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/wxdata.h"

#include "weather/day_series.h"

int16 FirstRecord = 1;

int16 TWxData::AdjustMinute(int16 t, int16 newInterval, int16 oldInterval) {
  // Worked in 32 bits, so it can go below zero: 2 with old 5, new 1 gives -2, then 1438.
  int32 r = static_cast<int32>(t) - oldInterval + newInterval;
  if (r < 0)
    r += MinutesPerDay;
  else if (r > MinutesPerDay)
    r -= MinutesPerDay;
  return static_cast<int16>(r);
}
