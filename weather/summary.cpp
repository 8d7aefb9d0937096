// SPDX-License-Identifier: GPL-3.0-or-later
// The rotating daily summary of the status line: today's four day cells, then
// yesterday's when it holds data.
#include <cstdio>

#include "weather/wxdata.h"

namespace {
// Tenths to whole units, rounded in 16 bits as the status line always showed them:
// the empty markers 32767 wrap and print as -3276 like -32768 does.
int Whole(const TReading& r) { return static_cast<int16>(r.Value + 5) / 10; }

const char* const StatNames[3] = {"pressure", "indoor temp", "outdoor temp"};

const TStatSeries& StatSeries(const TDaySet& set, int i) {
  return i == 0 ? set.Pressure : i == 1 ? set.TempIndoor : set.TempOutdoor;
}
}  // namespace

// Today's pressure: Max=1013 Min=1009 Avg=1011
// Today's wind: Max=25 from 270 Min=0 Avg=6
const char* TWxData::NextSummaryLine() {
  int16 step = SummaryStep;
  if (step < 0 || step > 7) step = 0;
  const TDaySet& set = step < 4 ? Today : Yesterday;
  const char* day = step < 4 ? "Today's" : "Yesterday's";
  int kind = step % 4;
  if (kind < 3) {
    const TStatCell& c = StatSeries(set, kind).DayCell;
    std::snprintf(SummaryText, sizeof SummaryText, "%s %s: Max=%d Min=%d Avg=%d", day,
                  StatNames[kind], Whole(c.Max), Whole(c.Min), Whole(c.Avg));
  } else {
    const TWindCell& c = set.WindSpeed.DayCell;
    std::snprintf(SummaryText, sizeof SummaryText, "%s wind: Max=%d from %d Min=%d Avg=%d", day,
                  Whole(c.Max), static_cast<int>(c.DirAtMax.Value), Whole(c.Min), Whole(c.Avg));
  }
  SummaryStep = static_cast<int16>((step + 1) % 8);
  // Without yesterday's data the rotation keeps to today's four lines.
  if (SummaryStep == 4 && !Yesterday.Pressure.DayCell.HasData()) SummaryStep = 0;
  return SummaryText;
}
