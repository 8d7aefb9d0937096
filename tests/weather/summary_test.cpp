// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wx_fixture.h"

namespace {
using Summary = WxTest;

// The figures go straight into the cell, so a test can pick them freely, the ends of int16
// included. They are in tenths: 10132 prints as 1013. DirAtMax is left alone and set apart for
// wind.
void SetCell(TStatCell& c, int16 max, int16 min, int16 avg) {
  c.Max.Value = max;
  c.Min.Value = min;
  c.Avg.Value = avg;
  c.Count = 1;
}

// NextSummaryLine moves SummaryStep on, so a second call of Lines continues the rotation where the
// first stopped.
std::vector<std::string> Lines(TWxData& wx, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(wx.NextSummaryLine());
  return out;
}

TEST_F(Summary, EmptyDayPrintsTheMarkersThroughTheRounding) {
  EXPECT_EQ(std::string(Wx->NextSummaryLine()), "Today's pressure: Max=-3276 Min=-3276 Avg=-3276");
}

TEST_F(Summary, WithoutYesterdayOnlyTodaysFourLines) {
  TDaySet& t = Wx->Today;
  SetCell(t.Pressure.DayCell, 10132, 10087, 10111);
  SetCell(t.TempIndoor.DayCell, 725, 694, 700);
  // The rounding adds 5 and then divides by 10 toward zero, which is lopsided below zero: -75
  // gives -70 / 10 = -7, -76 gives -71 / 10 = -7, and -4 gives 1 / 10 = 0.
  SetCell(t.TempOutdoor.DayCell, -75, -76, -4);
  SetCell(t.WindSpeed.DayCell, 254, 0, 61);
  t.WindSpeed.DayCell.DirAtMax.Value = 270;
  const std::vector<std::string> today = {
      "Today's pressure: Max=1013 Min=1009 Avg=1011",
      "Today's indoor temp: Max=73 Min=69 Avg=70",
      "Today's outdoor temp: Max=-7 Min=-7 Avg=0",
      "Today's wind: Max=25 from 270 Min=0 Avg=6",
  };
  std::vector<std::string> expected = today;
  expected.insert(expected.end(), today.begin(), today.end());
  EXPECT_EQ(Lines(*Wx, 8), expected);
  // Yesterday's other series do not count: pressure decides.
  SetCell(Wx->Yesterday.WindSpeed.DayCell, 100, 0, 50);
  // Eight lines were two full turns of four, so this call starts at today's pressure again. A
  // fifth line from today shows that yesterday's wind alone adds no lines.
  EXPECT_EQ(Lines(*Wx, 5), std::vector<std::string>(expected.begin(), expected.begin() + 5));
}

TEST_F(Summary, WithYesterdayAllEightLines) {
  TDaySet& y = Wx->Yesterday;
  SetCell(y.Pressure.DayCell, 10200, 10100, 10150);
  SetCell(y.TempIndoor.DayCell, 32767, 32763, 32761);
  SetCell(y.TempOutdoor.DayCell, -32768, -32763, -15);
  SetCell(y.WindSpeed.DayCell, 5, 4, -5);
  // The direction is printed as stored, without the rounding.
  y.WindSpeed.DayCell.DirAtMax.Value = -1;
  const std::vector<std::string> expected = {
      "Today's pressure: Max=-3276 Min=-3276 Avg=-3276",
      "Today's indoor temp: Max=-3276 Min=-3276 Avg=-3276",
      "Today's outdoor temp: Max=-3276 Min=-3276 Avg=-3276",
      "Today's wind: Max=-3276 from 0 Min=-3276 Avg=-3276",
      "Yesterday's pressure: Max=1020 Min=1010 Avg=1015",
      "Yesterday's indoor temp: Max=-3276 Min=-3276 Avg=3276",  // 32763 + 5 wraps; 32761 does not
      "Yesterday's outdoor temp: Max=-3276 Min=-3275 Avg=-1",
      "Yesterday's wind: Max=1 from -1 Min=0 Avg=0",
      "Today's pressure: Max=-3276 Min=-3276 Avg=-3276",
  };
  EXPECT_EQ(Lines(*Wx, 9), expected);
  // The ninth line began a new turn, and the step counts the lines given in it.
  EXPECT_EQ(Wx->SummaryStep, 1);
}

// The check for yesterday's data comes only on the way to its first line.
TEST_F(Summary, YesterdayEmptiedMidRotationFinishesItsLines) {
  SetCell(Wx->Yesterday.Pressure.DayCell, 10200, 10100, 10150);
  Lines(*Wx, 5);
  EXPECT_EQ(Wx->SummaryStep, 5);
  Wx->Yesterday.Clear();
  // Clear emptied the values, so the labels alone are compared.
  auto next = Lines(*Wx, 4);
  EXPECT_EQ(next[0].rfind("Yesterday's indoor temp:", 0), 0u);
  EXPECT_EQ(next[2].rfind("Yesterday's wind:", 0), 0u);
  EXPECT_EQ(next[3].rfind("Today's pressure:", 0), 0u);
  EXPECT_EQ(Wx->SummaryStep, 1);
}
}  // namespace
