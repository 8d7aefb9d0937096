// SPDX-License-Identifier: GPL-3.0-or-later
// One day of weather: four series and the day it is.
#pragma once
#include "weather/day_text.h"

#include "platform/types.h"
#include "weather/day_series.h"

class TWxData;

class TDaySet {
public:
  // Takes the current readings into the slot of their minute; returns that slot.
  // The minute must lie in the day (Ingest sees to it).
  int16 Update(const TWxData& wx);
  // Empties every cell; DayNumber and Year become 0.
  void Clear();
  // Every cell, DayNumber and Year of the other set; nothing when it is this set.
  void CopyFrom(const TDaySet& other);
  // The gust of the slots first, first - 1, ... (n of them, none below 0): the highest
  // slot maximum with its direction, newest first on ties; 0 from 0 without data.
  void PeakGust(int16 first, int16 n, TWxData& wx) const;
  // As PeakGust, but only raises the gust the state already holds, so that a window
  // can be continued in an older day; an equal maximum there does not win.
  void RaiseGust(int16 first, int16 n, TWxData& wx) const;

  // Day-file sections: "Pressure", "TempIndoor", "TempOutdoor", "WindSpeed".
  // sections (when given) counts the tags found.
  TTextIn& Read(TTextIn& is, int* sections = nullptr);
  TTextOut& Write(TTextOut& os) const;

  TStatSeries Pressure;
  TStatSeries TempIndoor;
  TStatSeries TempOutdoor;
  TWindSeries WindSpeed;
  int16 DayNumber = 0;  // 0 = 1 January
  int16 Year = 0;       // 0 while unset
};
