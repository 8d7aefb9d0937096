// SPDX-License-Identifier: GPL-3.0-or-later
// The station's rain count minute by minute over the last 24 hours, and the rain of the
// windows a weather report names, from that count. Kept in memory only: after a start
// the history reaches back no further than the start.
#pragma once
#include "platform/types.h"
#include "weather/day_series.h"

// A rain figure the history does not reach back far enough for.
constexpr int16 UnknownRain = -1;

// Rain in hundredths of an inch, each UnknownRain when not known.
struct TRainFigures {
  int16 LastHour = UnknownRain;
  int16 Last24Hours = UnknownRain;
  int16 SinceMidnight = UnknownRain;  // midnight of the station's day
};

class TRainHistory {
public:
  TRainHistory();
  // The count of a record at a minute of the run (TWxData::RunMinute: days of the run
  // times 1440 plus the station's minute). A minute below the last one (the station's
  // clock set back) forgets the later minutes, which now lie ahead.
  void Take(int32 minute, int16 count);

  // The figures at the last record taken: the rain since the count of the last record
  // at or just before an hour ago, 24 hours ago and midnight. Where the count fell
  // from near the top of its 16 bits to near 0 it wrapped; any other fall is a reset of
  // the station (or a new year), and the rain after it counts from 0.
  TRainFigures Figures() const;

private:
  // The reference minute may have no record when records come further apart than a
  // minute: the last one up to this much earlier stands in.
  static constexpr int32 ReferenceLagMinutes = MinutesPerSlot;
  static constexpr int32 Minutes = MinutesPerDay + ReferenceLagMinutes + 1;
  // The rain after the record at the minute, or beside it when none (lag included).
  int32 RainSince(int32 minute) const;
  int32 Stamp[Minutes];  // the minute of the run each entry holds; -1 none
  int32 Total[Minutes];  // rain since the first record of the run, hundredths
  int32 Now = -1;        // minute of the last record
  int32 NowTotal = 0;
  uint16 LastCount = 0;
};
