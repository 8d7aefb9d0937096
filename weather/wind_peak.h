// SPDX-License-Identifier: GPL-3.0-or-later
// The highest wind of the last five minutes, minute by minute: the gust of the standard
// report (APRS 1.0.1). The readout's gust, over the current and the previous five-minute
// slot, is the day set's (TDaySet::PeakGust).
#pragma once
#include "platform/types.h"

// No wind reading of the last five minutes is a speed.
constexpr int16 UnknownWind = -1;

class TWindPeak {
public:
  TWindPeak();
  // A record's wind in tenths of mph at a minute of the run (TWxData::RunMinute). A
  // negative speed is a count past what the conversion holds, no speed: not taken.
  void Take(int32 minute, int16 tenthsMph);
  // The highest speed taken in the five minutes up to the minute, that one included;
  // UnknownWind when there is none.
  int16 Peak(int32 minute) const;

private:
  static constexpr int32 Minutes = 5;
  int32 Stamp[Minutes];  // the minute each entry holds; -1 none
  int16 Most[Minutes] = {};
};
