// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/station_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "tools/sim/station_feed.h"
#include "weather/logger_record.h"

namespace {

// What the program makes of a line: the readings in the units it stores.
TStationSample Decode(const std::string& line) {
  TLoggerRecord rec(line.c_str());
  EXPECT_EQ(rec.Valid, 1) << line;
  TStationSample s;
  if (rec.Valid != 1) return s;
  // Whole-number division drops the fraction: a raw 148 gives 148000 / 1696 = 87, or 8.7 mph.
  // Unsigned 32 bits hold the product for any 16-bit raw value.
  s.WindTenthsMph = static_cast<int16_t>(static_cast<uint32_t>(rec.Field(TLoggerField::WindSpeed)) * 1000u / 1696u);
  s.WindDirRaw = static_cast<int16_t>(rec.Field(TLoggerField::WindDirection));
  // The cast brings back the sign of a reading below zero: FFF6 becomes -10, one degree below 0 F.
  s.TempOut = static_cast<int16_t>(rec.Field(TLoggerField::OutdoorTemp));
  s.Rain = static_cast<int16_t>(rec.Field(TLoggerField::Rain));
  s.Pressure = static_cast<int16_t>(rec.Field(TLoggerField::Pressure));
  s.TempIn = static_cast<int16_t>(rec.Field(TLoggerField::IndoorTemp));
  s.HumOut = static_cast<int16_t>(rec.Field(TLoggerField::OutdoorHumidity));
  s.HumIn = static_cast<int16_t>(rec.Field(TLoggerField::IndoorHumidity));
  s.Day = static_cast<int16_t>(rec.Field(TLoggerField::Day));
  s.Minute = static_cast<int16_t>(rec.Field(TLoggerField::Minute));
  return s;
}

void ExpectSame(const TStationSample& a, const TStationSample& b, const std::string& line) {
  EXPECT_EQ(a.WindTenthsMph, b.WindTenthsMph) << line;
  EXPECT_EQ(a.WindDirRaw, b.WindDirRaw) << line;
  EXPECT_EQ(a.TempOut, b.TempOut) << line;
  EXPECT_EQ(a.Rain, b.Rain) << line;
  EXPECT_EQ(a.Pressure, b.Pressure) << line;
  EXPECT_EQ(a.TempIn, b.TempIn) << line;
  EXPECT_EQ(a.HumOut, b.HumOut) << line;
  EXPECT_EQ(a.HumIn, b.HumIn) << line;
  EXPECT_EQ(a.Day, b.Day) << line;
  EXPECT_EQ(a.Minute, b.Minute) << line;
}

TEST(StationRecord, DecodesBackToTheSample) {
  std::vector<TStationSample> samples;
  for (uint32_t seed : {1u, 7u, 123456u})
    for (int day : {0, 31, 180, 364, 365})
      for (int minute : {0, 359, 900, 1439}) samples.push_back(SampleAt(day, minute, seed));
  // Corners the weather seldom reaches: frost, calm, a storm, a wind from due north.
  TStationSample cold;
  cold.TempOut = -10;
  cold.TempIn = -327;
  // The smallest speed shows the rounding the formatter needs: raw 1 decodes to 0, while raw 2
  // gives 2000 / 1696 = 1. Rounding down when formatting would lose this reading.
  cold.WindTenthsMph = 1;
  samples.push_back(cold);
  TStationSample storm;
  storm.WindTenthsMph = 1500;
  storm.WindDirRaw = 255;
  storm.Rain = 32767;
  storm.HumOut = 1000;
  samples.push_back(storm);

  for (const TStationSample& s : samples) {
    const std::string line = FormatRecord(s);
    ASSERT_EQ(line.size(), 42u);
    for (size_t i = 2; i < line.size(); ++i)
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[i])) || (line[i] >= 'A' && line[i] <= 'F')) << line;
    ExpectSame(Decode(line), s, line);
  }
  // The outdoor temperature is the third field, so it starts after the two marks and eight digits,
  // at 10.
  EXPECT_EQ(FormatRecord(cold).substr(10, 4), "FFF6");
}

TEST(StationWeather, FollowsTheDayAndStaysInRange) {
  double afternoon = 0, dawn = 0, humAfternoon = 0, humDawn = 0;
  // Thirty days are summed so that the weather of a single day does not decide the comparison of
  // 15:00 with 06:00.
  for (int day = 100; day < 130; ++day) {
    afternoon += SampleAt(day, 900, 3).TempOut;
    dawn += SampleAt(day, 360, 3).TempOut;
    humAfternoon += SampleAt(day, 900, 3).HumOut;
    humDawn += SampleAt(day, 360, 3).HumOut;
  }
  EXPECT_GT(afternoon - dawn, 30 * 80.0);  // at least 8 F warmer on average
  EXPECT_LT(humAfternoon, humDawn);
  EXPECT_GT(SampleAt(196, 900, 3).TempOut, SampleAt(15, 900, 3).TempOut);  // July above January

  int lastRain = 0;
  bool directionMoves = false;
  // One sample an hour, from 00:07 to 23:07, makes 8760 in the year. Rain is compared across days
  // too, as lastRain is not reset at midnight.
  for (int day = 0; day < 365; ++day)
    for (int minute = 7; minute < 1440; minute += 60) {
      TStationSample s = SampleAt(day, minute, 3, minute % 60);
      EXPECT_GE(s.Rain, lastRain) << day << ":" << minute;
      lastRain = s.Rain;
      EXPECT_GE(s.WindTenthsMph, 0);
      EXPECT_LE(s.WindTenthsMph, 1500);
      EXPECT_GE(s.WindDirRaw, 0);
      EXPECT_LE(s.WindDirRaw, 255);
      EXPECT_GE(s.HumOut, 0);
      EXPECT_LE(s.HumOut, 1000);
      EXPECT_GE(s.Pressure, 9500);
      EXPECT_LE(s.Pressure, 10700);
      directionMoves |= s.WindDirRaw != SampleAt(0, 7, 3).WindDirRaw;
    }
  EXPECT_GT(lastRain, 1000);  // it rains in a year
  EXPECT_TRUE(directionMoves);
}

TEST(StationFeed, ClockJumpsAndRainNeverFalls) {
  TStationFeedConfig c;
  c.StartDay = 364;
  // 23:50 on the last day of a 365-day year, with days counted from 0. The run thus meets the
  // clock jump first and the turn of the year after it.
  c.StartSecond = 1430 * 60;
  c.SecondsPerRecord = 60;
  c.JumpAt = 5;
  c.JumpMinutes = -120;
  TStationFeed feed(c);
  std::vector<int> minutes;
  int lastRain = -1;
  for (int i = 0; i < 140; ++i) {
    std::vector<std::string> lines = feed.Next();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].back(), '\r');
    TStationSample s = Decode(lines[0].substr(0, lines[0].size() - 1));
    // Day and minute in one number, so that a jump or the year's end shows as a single step.
    minutes.push_back(s.Day * 1440 + s.Minute);
    EXPECT_GE(s.Rain, lastRain);
    lastRain = s.Rain;
  }
  EXPECT_EQ(minutes[4], 364 * 1440 + 1434);
  // The jump takes hold at record 5: 1435 - 120 = 1315, or 21:55. From there 124 more records
  // reach 1439 at record 129, and the next one wraps to day 0, minute 0.
  EXPECT_EQ(minutes[5], 364 * 1440 + 1435 - 120);
  EXPECT_EQ(minutes[129], 364 * 1440 + 1439);
  EXPECT_EQ(minutes[130], 0);  // past midnight into 1 January
}

TEST(StationFeed, GarbageIsNeverARecord) {
  // A fixed seed gives the same junk on every run, so the three kinds looked for below do not
  // depend on luck.
  std::mt19937 rng(5);
  bool nul = false, high = false, bangs = false;
  for (int i = 0; i < 3000; ++i) {
    const std::string g = MakeGarbageLine(rng);
    // A CR or LF inside the junk would cut it into several lines for the reader.
    EXPECT_EQ(g.find_first_of("\r\n"), std::string::npos);
    // The program's readers see the text up to the first NUL.
    EXPECT_EQ(TLoggerRecord(g.c_str()).Valid, 0) << g;
    nul |= g.find('\0') != std::string::npos;
    high |= std::any_of(g.begin(), g.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
    // Junk that opens with the "!!" of a true record shows that the marks alone do not make a line
    // valid.
    bangs |= g.rfind("!!", 0) == 0;
  }
  EXPECT_TRUE(nul && high && bangs);

  TStationFeedConfig c;
  c.Garbage = true;
  c.CrLf = true;
  TStationFeed feed(c);
  int records = 0, junk = 0;
  for (int i = 0; i < 200; ++i)
    for (const std::string& line : feed.Next()) {
      ASSERT_EQ(line.substr(line.size() - 2), "\r\n");
      TLoggerRecord rec(line.substr(0, line.size() - 2).c_str());
      (rec.Valid ? records : junk)++;
    }
  // Each of the 200 calls has to give its one record; junk lines come in addition and do not take
  // a record's place.
  EXPECT_EQ(records, 200);
  EXPECT_GT(junk, 50);
}

TEST(StationFeed, SplitPiecesMakeTheLine) {
  std::mt19937 rng(9);
  std::set<size_t> counts;
  for (const std::string& line : {std::string("!!009400B901890BBD276802C601D3017E01630384\r"), std::string("ab"),
                                 std::string("abc"), std::string("x")}) {
    for (int i = 0; i < 50; ++i) {
      std::vector<std::string> pieces = SplitLine(line, rng);
      std::string joined;
      for (const std::string& p : pieces) {
        EXPECT_FALSE(p.empty());
        joined += p;
      }
      EXPECT_EQ(joined, line);
      EXPECT_LE(pieces.size(), line.size() < 2 ? 1u : 3u);
      // Two characters cannot make three pieces, so just the longer lines are counted. For those
      // the set must hold both 2 and 3, and a line left whole would add a 1 and fail.
      if (line.size() > 2) counts.insert(pieces.size());
    }
  }
  EXPECT_EQ(counts, (std::set<size_t>{2, 3}));
}

}  // namespace
