// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "weather/readings.h"
#include "weather/wxdata.h"

namespace {
// Checks how readings turn their int16 values into text and calendar parts, and how TTextStream
// bounds that text. With and Day build a reading from a value, and Printed runs it through a
// stream over a local buffer, giving a string the tables can compare. Shifting a minute and the
// stream on its own come last.
std::string Printed(const TReading& r) {
  char text[32];
  TTextStream os(text, sizeof text);
  r.Print(os);
  return os.Str();
}

template <class R>
R With(int16 value) {
  R r;
  r.Value = value;
  return r;
}

TDateReading Day(int16 n, int16 leap) {
  TDateReading d;
  d.Value = n;
  d.Leap = leap;
  return d;
}

TEST(Readings, PrintAsThePanelShowsThem) {
  TSpeedReading mph("mph");
  mph.Value = 123;
  TPressureReading mbar("mbar");
  mbar.Value = 10132;
  TTempReading celsius('C');
  celsius.Value = -5;
  TSpeedReading wideUnit("knots/h!");  // cut to seven characters
  wideUnit.Value = 10;
  TYearReading year;
  year.Value = 1997;
  const struct {
    std::string Printed;
    const char* Text;
  } cases[] = {
      {Printed(With<TReading>(-42)), "-42"},
      {Printed(With<TDirectionReading>(270)), "270deg"},
      {Printed(mph), "12.3mph"},
      {Printed(mbar), "1013.2mbar"},
      {Printed(With<THumidityReading>(456)), "45.6%"},
      {Printed(With<THumidityReading>(0)), "0.0%"},
      {Printed(With<TTempReading>(725)), "72.5F"},
      {Printed(With<TTempReading>(-15)), "-1.5F"},
      {Printed(With<TTempReading>(-5)), "-0.5F"},
      {Printed(With<TTempReading>(-32768)), "-3276.8F"},
      {Printed(celsius), "-0.5C"},
      {Printed(wideUnit), "1.0knots/h"},
      {Printed(With<TRainReading>(105)), "1.05in"},
      {Printed(With<TRainReading>(5)), "0.05in"},
      {Printed(With<TRainReading>(100)), "1.00in"},
      {Printed(With<TRainReading>(-5)), "-0.05in"},
      {Printed(With<TRainReading>(-123)), "-1.23in"},
      {Printed(With<TTimeReading>(65)), "01:05"},
      {Printed(With<TTimeReading>(0)), "00:00"},
      {Printed(With<TTimeReading>(1439)), "23:59"},
      {Printed(Day(0, 0)), "01/01"},
      {Printed(Day(185, 0)), "07/05"},
      {Printed(Day(185, 1)), "07/04"},
      {Printed(Day(59, 1)), "02/29"},
      {Printed(Day(59, 0)), "03/01"},
      {Printed(Day(364, 0)), "12/31"},
      {Printed(Day(365, 1)), "12/31"},
      {Printed(Day(365, 0)), "13/01"},  // past the year's end
      {Printed(year), "1997"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Printed, c.Text);
  EXPECT_STREQ(wideUnit.Unit, "knots/h");
}

// The time pads its parts to two digits; padding left on the stream would show in the 7 or the 3
// after it.
TEST(Readings, PrintLeavesNoWidthBehind) {
  char text[32];
  TTextStream os(text, sizeof text);
  With<TTimeReading>(65).Print(os);
  os << 7;
  With<TReading>(3).Print(os << ' ');
  EXPECT_STREQ(os.Str(), "01:057 3");
}

// Split counts months from 0 and days from 1, while MonthDay is (month + 1) * 100 + day: day 58 is
// month 1, day 28, and 228.
TEST(Readings, SplitAndMonthDay) {
  const struct {
    int16 Day, Leap, Month, DayOfMonth, MonthDay;
  } cases[] = {
      {0, 0, 0, 1, 101},    {30, 0, 0, 31, 131},  {31, 0, 1, 1, 201},   {58, 1, 1, 28, 228},
      {59, 1, 1, 29, 229},  {59, 0, 2, 1, 301},   {60, 1, 2, 1, 301},   {364, 0, 11, 31, 1231},
      {365, 1, 11, 31, 1231}, {365, 0, 12, 1, 1301},
  };
  for (const auto& c : cases) {
    int16 month = -1, day = -1;
    TDateReading d = Day(c.Day, c.Leap);
    d.Split(month, day);
    EXPECT_EQ(month, c.Month) << c.Day << " leap " << c.Leap;
    EXPECT_EQ(day, c.DayOfMonth) << c.Day << " leap " << c.Leap;
    EXPECT_EQ(d.MonthDay(), c.MonthDay) << c.Day << " leap " << c.Leap;
  }
}

// Days past the year's end stay in month 12 and negative ones in month 0, where -5 becomes day -4.
TEST(Readings, OddDayNumbersStillSplit) {
  int16 month, day;
  Day(32767, 0).Split(month, day);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 32768 - 365);
  Day(-5, 0).Split(month, day);
  EXPECT_EQ(month, 0);
  EXPECT_EQ(day, -4);
}

// The result is T + New - Old brought back into the day: 1430 + 30 - 10 is 1450 and gives 10, 5 +
// 10 - 30 is -15 and gives 1425. Exactly 1440 stays 1440.
TEST(Readings, AdjustMinute) {
  const struct {
    int16 T, New, Old, Result;
  } cases[] = {
      {1430, 30, 10, 10}, {5, 10, 30, 1425}, {1420, 30, 10, 1440}, {600, 10, 10, 600},
      {0, 0, 1, 1439},    {1439, 2, 0, 1},   {20, 0, 20, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TWxData::AdjustMinute(c.T, c.New, c.Old), c.Result) << c.T << " " << c.New << " " << c.Old;
}
}  // namespace

// Six bytes hold five characters and the terminator, and Length counts only the characters kept.
TEST(TextStream, StopsAtItsEndAndStaysTerminated) {
  char text[6];
  TTextStream os(text, sizeof text);
  os << "ab" << -32768;
  EXPECT_STREQ(text, "ab-32");
  EXPECT_EQ(os.Length(), 5u);

  char wide[16];
  TTextStream w(wide, sizeof wide);
  w.Fill('0');
  // The fill goes before the sign, and a width is only a minimum, so 123 passes whole through
  // width 1. Nine characters are then used, which leaves room for six of the last number.
  w << TTextStream::Width{4} << -7 << ' ' << TTextStream::Width{1} << 123 << ' '
    << static_cast<int32>(-2147483647 - 1);
  EXPECT_STREQ(wide, "00-7 123 -21474");
}
