// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/rain_seed.h"

#include <vector>

#include "weather/wxdata.h"

namespace {
// Every fourth year, with no century rule, as the station's date reading has it.
constexpr int16 LeapEvery = 4;
constexpr int16 LastDayNumber = 364;  // 31 December, 365 in a leap year
}  // namespace

TArchiveDay DayBefore(const TArchiveDay& day) {
  if (day.DayNumber > 0) return {day.Year, static_cast<int16>(day.DayNumber - 1)};
  const auto year = static_cast<int16>(day.Year - 1);
  return {year, static_cast<int16>(LastDayNumber + (year % LeapEvery == 0 ? 1 : 0))};
}

bool SeedRainHistory(TWxData& wx, const TArchiveReader& archive, std::string& error) {
  const TArchiveDay today{wx.Year.Value, wx.Date.Value};
  std::vector<TArchiveSlot> rows;
  const bool read = archive.SlotsBetween(DayBefore(today), today, rows, error);
  wx.RunDays = RainSeedDaysBack;
  const int32 now = wx.RunMinute();
  TRainHistory history;
  for (const TArchiveSlot& row : rows) {
    if (!row.RainCount) continue;
    const bool ofToday = row.Year == today.Year && row.DayNumber == today.DayNumber;
    const int16 ofDay = row.LastMinute.value_or(static_cast<int16>(row.Slot * MinutesPerSlot + MinutesPerSlot - 1));
    const int32 minute = (ofToday ? RainSeedDaysBack : 0) * MinutesPerDay + ofDay;
    if (minute >= now) continue;  // the slot in progress, or slots ahead of a clock set back
    history.Take(minute, *row.RainCount);
  }
  history.Take(now, wx.Rain.Value);
  wx.RainHistory = history;
  // The wind's minutes move with the run's days.
  wx.WindPeak = TWindPeak{};
  wx.WindPeak.Take(now, wx.WindS.Value);
  return read;
}
