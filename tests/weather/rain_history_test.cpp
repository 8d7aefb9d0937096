// SPDX-License-Identifier: GPL-3.0-or-later
// The rain figures from the station's rain count: the history of the minutes on its own,
// and over a simulated day and a midnight fed record by record from the simulator.
#include "weather/rain_history.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/sim/station_feed.h"
#include "weather/wxdata.h"

namespace {

struct TStep {
  int Day;  // 0 yesterday, 1 today; -1 a new day after skipped days
  int Minute;
  int Count;
};

TEST(RainHistory, WindowsResetsAndGaps) {
  constexpr int16 U = UnknownRain;
  struct {
    const char* Name;
    std::vector<TStep> Steps;
    TRainFigures Want;
  } cases[] = {
      {"nothing yet", {}, {U, U, U}},
      {"one record", {{1, 600, 10}}, {U, U, U}},
      {"an hour back, started today", {{1, 600, 10}, {1, 630, 12}, {1, 660, 15}}, {5, U, U}},
      {"no record at the hour's first minute: one five minutes before stands in", {{1, 595, 10}, {1, 660, 15}}, {5, U, U}},
      {"ten minutes before: not known", {{1, 590, 10}, {1, 660, 15}}, {U, U, U}},
      {"all three windows", {{0, 660, 100}, {0, 1439, 130}, {1, 600, 150}, {1, 660, 160}}, {10, 60, 30}},
      {"at midnight P starts from 0", {{0, 660, 100}, {0, 1439, 130}, {1, 0, 130}}, {U, U, 0}},
      {"a reset counts from the reset", {{1, 600, 3000}, {1, 620, 3004}, {1, 630, 2}, {1, 660, 9}}, {13, U, U}},
      {"a 16-bit count that wraps is rain, not a reset", {{1, 600, 65530}, {1, 660, 5}}, {11, U, U}},
      {"a wrap in the day counts since midnight",
       {{0, 1439, 65530}, {1, 300, 65534}, {1, 600, 1}, {1, 660, 3}},
       {2, U, 9}},
      {"a fall from the middle is a reset", {{1, 600, 30000}, {1, 660, 4}}, {4, U, U}},
      {"the hour begins at its first minute", {{1, 600, 10}, {1, 601, 12}, {1, 660, 15}}, {5, U, U}},
      {"the 24 hours begin at their first minute", {{0, 660, 100}, {0, 661, 104}, {0, 1439, 104}, {1, 660, 110}},
       {U, 10, 6}},
      {"days skipped: no yesterday", {{0, 660, 100}, {0, 1439, 130}, {-1, 600, 150}, {-1, 660, 160}}, {10, U, U}},
      {"the clock set back forgets the minutes ahead",
       {{1, 500, 10}, {1, 600, 50}, {1, 450, 12}, {1, 510, 13}},
       {1, U, U}},
      {"more than an int16 holds", {{1, 600, 0}, {1, 630, 40000}, {1, 660, 39999}, {1, 661, 65535}}, {32767, U, U}},
  };
  for (const auto& c : cases) {
    TRainHistory h;
    // Skipped days count as two more on the run, as TWxData counts them.
    constexpr int SkippedDays = 3;
    for (const TStep& s : c.Steps)
      h.Take((s.Day < 0 ? SkippedDays : s.Day) * MinutesPerDay + s.Minute, static_cast<int16>(s.Count));
    const TRainFigures f = h.Figures();
    EXPECT_EQ(f.LastHour, c.Want.LastHour) << c.Name;
    EXPECT_EQ(f.Last24Hours, c.Want.Last24Hours) << c.Name;
    EXPECT_EQ(f.SinceMidnight, c.Want.SinceMidnight) << c.Name;
  }
}

// The simulated station from noon of day 10 on, a record a minute, its rain counter
// scripted: showers, then a reset in the morning of day 11.
struct RainDay : ::testing::Test {
  static constexpr long RecordsToMidnight = 12 * 60;
  std::vector<std::string> Lines;
  void SetUp() override {
    TStationFeedConfig c;
    c.StartDay = 10;
    c.StartSecond = 12 * 3600;
    c.SecondsPerRecord = 60;
    c.RainScript = {{0, 1000},     // day 10 12:00
                    {120, 1010},   // 14:00
                    {700, 1030},   // 23:40
                    {725, 1031},   // day 11 00:05
                    {1300, 0},     // 09:40: the station was reset
                    {1320, 4}};    // 10:00
    TStationFeed feed(c);
    for (long i = 0; i <= 1440; ++i) {
      const std::string line = feed.Next().back();
      Lines.push_back(line.substr(0, line.size() - 1));
    }
  }
  // The figures after the records first..last, taken by a program started at first.
  TRainFigures After(long first, long last) {
    FirstRecord = 1;
    TWxData wx;
    for (long i = first; i <= last; ++i) EXPECT_NE(wx.Ingest(Lines[i].c_str()).Result, TIngestResult::NotTaken) << i;
    return wx.RainHistory.Figures();
  }
};

TEST_F(RainDay, WindowsOverTheDayAndMidnight) {
  constexpr int16 U = UnknownRain;
  struct {
    long First, Last;  // records 0 = day 10 12:00, 720 = day 11 00:00
    TRainFigures Want;
  } cases[] = {
      {0, 130, {10, U, U}},    // 14:10: the shower of 14:00; no midnight seen yet
      {0, 719, {20, U, U}},    // 23:59: the shower of 23:40
      {0, 720, {20, U, 0}},    // midnight: P from 0, 24 hours not yet
      {0, 730, {21, U, 1}},    // 00:10
      {0, 1330, {4, U, 5}},    // 10:10: the reset counts from 0
      {0, 1440, {0, 35, 5}},   // noon of day 11: the whole 24 hours
      // The program restarted at 10:00 of day 11: what it has not seen is not known.
      {1320, 1370, {U, U, U}},
      {1320, 1440, {0, U, U}},
  };
  for (const auto& c : cases) {
    const TRainFigures f = After(c.First, c.Last);
    EXPECT_EQ(f.LastHour, c.Want.LastHour) << c.First << ".." << c.Last;
    EXPECT_EQ(f.Last24Hours, c.Want.Last24Hours) << c.First << ".." << c.Last;
    EXPECT_EQ(f.SinceMidnight, c.Want.SinceMidnight) << c.First << ".." << c.Last;
  }
}

}  // namespace
