// SPDX-License-Identifier: GPL-3.0-or-later
// The station's rain count for each five-minute slot of today and yesterday, and the
// rain of the windows a weather report names, as differences of that count. Kept in
// memory only: after a start the history reaches back no further than the start.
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
  // The count of a record in a slot of the current day; it stands for the slot until
  // a later record in the same slot. A slot below the last one (the station's clock
  // set back) forgets the later slots of the day, which now lie ahead.
  void Take(int16 slot, int16 count);
  // A new day began: today's counts become yesterday's, or, when days were skipped,
  // there is no yesterday.
  void NewDay(bool followsYesterday);

  // The figures at the last record taken: its count less the count an hour ago, 24
  // hours ago and at midnight. Where the count fell (a reset of the station, a new
  // year), the rain after it counts from 0.
  TRainFigures Figures() const;

private:
  static constexpr int16 Slots = 2 * SlotsPerDay;  // yesterday's, then today's
  int32 RainSince(int index) const;
  uint16 Count[Slots] = {};
  bool Known[Slots] = {};
  int16 Now = -1;  // index of the last record's slot
};
