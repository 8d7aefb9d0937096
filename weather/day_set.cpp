// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/day_set.h"

#include "weather/wxdata.h"

int16 TDaySet::Update(const TWxData& wx) {
  // Minutes 0 to 1439 give slots 0 to 287; minute 727 gives 145. A minute past the day would be
  // dropped by the series, yet its slot number would still be returned.
  int16 slot = static_cast<int16>(wx.Time.Value / 5);
  Pressure.Add(slot, wx.Pres.Value);
  TempIndoor.Add(slot, wx.TempI.Value);
  TempOutdoor.Add(slot, wx.TempO.Value);
  WindSpeed.TakeWind(slot, wx.WindS.Value, wx.WindD.Value);
  return slot;
}

void TDaySet::Clear() {
  for (int16 i = 0; i < SlotsPerDay; ++i) {
    Pressure.ClearSlot(i);
    TempIndoor.ClearSlot(i);
    TempOutdoor.ClearSlot(i);
    WindSpeed.ClearSlot(i);
  }
  DayNumber = 0;
  Year = 0;
}

void TDaySet::CopyFrom(const TDaySet& other) {
  if (&other == this) return;
  Pressure = other.Pressure;
  TempIndoor = other.TempIndoor;
  TempOutdoor = other.TempOutdoor;
  WindSpeed = other.WindSpeed;
  DayNumber = other.DayNumber;
  Year = other.Year;
}

void TDaySet::PeakGust(int16 first, int16 n, TWxData& wx) const {
  // Cleared first because RaiseGust only ever raises: an older, stronger gust would otherwise
  // outlast its window.
  wx.GustS.Value = 0;
  wx.GustD.Value = 0;
  RaiseGust(first, n, wx);
}

void TDaySet::RaiseGust(int16 first, int16 n, TWxData& wx) const {
  // Runs from newest to oldest, so the strict comparison below lets the newer slot keep a tie.
  // With first 0 and n 2 only slot 0 is read; RecomputeGust fetches the other from Yesterday.
  for (int32 i = first; i >= 0 && i > first - n; --i) {
    int16 slot = static_cast<int16>(i);
    int16 m = WindSpeed.GetMax(slot);
    if (m > wx.GustS.Value) {
      wx.GustS.Value = m;
      wx.GustD.Value = WindSpeed.GetDirAtMax(slot);
    }
  }
}
