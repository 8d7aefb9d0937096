// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "wx_fixture.h"

namespace {
using Ingest = WxTest;

// Everything Ingest could touch, as text.
std::string Snapshot(const TWxData& wx) {
  std::ostringstream os;
  const TReading* readings[] = {&wx.GustD, &wx.GustS, &wx.HumO,  &wx.HumI,  &wx.Date,
                                &wx.Pres,  &wx.Rain,  &wx.TempI, &wx.TempO, &wx.Time,
                                &wx.WindD, &wx.WindS, &wx.Year};
  for (const TReading* r : readings) os << r->Value << ',';
  os << wx.Year.Leap << ',' << wx.Date.Leap << ',' << wx.LastSlot << ',' << FirstRecord << '\n';
  for (const TDaySet* set : {&wx.Today, &wx.Yesterday}) {
    os << set->DayNumber << ',' << set->Year << ',' << set->Pressure.DayCell.Count << ','
       << set->WindSpeed.DayCell.Sum << '\n';
    TTextOut day;
    set->Write(day);
    os << day.Str();
  }
  return os.str();
}

std::string WithField(int offset, const char* text) {
  std::string line = StationLineAt(700, RawWind(90), 10);
  line.replace(offset, 4, text);
  return line;
}

TEST_F(Ingest, LinesNotTakenChangeNothing) {
  TStationFields f;
  const std::string notTaken[] = {
      "",
      "hello",
      StationLineAt(700).substr(0, 41),
      StationLineAt(700) + "0",
      "!?" + StationLineAt(700).substr(2),
      StationLineAt(1440),    // past the end of the day
      StationLineAt(0x8000),  // negative as a 16-bit minute
      StationLineAt(0xFFFF),
      WithField(38, "02G8"),  // a minute that cannot be read would be minute 0
      WithField(34, "00x1"),  // so would a day number: a new year
  };
  for (bool first : {true, false}) {
    if (!first) {
      ASSERT_EQ(Feed(StationLineAt(600, RawWind(50), 20)), TIngestResult::Taken);
    }
    for (const auto& line : notTaken) {
      std::string before = Snapshot(*Wx);
      EXPECT_EQ(Feed(line), TIngestResult::NotTaken) << line;
      EXPECT_EQ(Snapshot(*Wx), before) << line;
    }
  }
  headless::Pump(0);
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(Ingest, MidnightStartsANewDay) {
  SetClock(23, 97, 40);
  ASSERT_EQ(Feed(StationLineAt(1439, RawWind(100), 64, 40)), TIngestResult::Taken);
  EXPECT_EQ(Wx->Year.Value, 1997);
  EXPECT_EQ(Feed(StationLineAt(0, RawWind(30), 128, 41)), TIngestResult::NewDay);

  const TDaySet& y = Wx->Yesterday;
  EXPECT_EQ(y.DayNumber, 40);
  EXPECT_EQ(y.Year, 1997);
  EXPECT_EQ(y.WindSpeed.GetMax(287), 100);
  EXPECT_EQ(y.WindSpeed.GetDirAtMax(287), 90);
  EXPECT_EQ(y.Pressure.DayCell.Count, 1);

  const TDaySet& t = Wx->Today;
  EXPECT_EQ(t.DayNumber, 41);
  EXPECT_EQ(t.Year, 1997);
  EXPECT_EQ(t.Pressure.DayCell.Count, 1);
  EXPECT_EQ(t.WindSpeed.GetMax(0), 30);
  EXPECT_EQ(t.WindSpeed.GetMax(287), -32768);
  EXPECT_EQ(Wx->LastSlot, 0);

}

// The station clock set back an hour, or one minute field read wrong (0x2C1 as 0x0C1):
// the day number stays, so the day goes on and the record goes into its own slot.
TEST_F(Ingest, MinuteGoingBackInTheSameDayStaysInTheDay) {
  for (int16 minute = 600; minute < 1100; minute += 5) ASSERT_EQ(Feed(StationLineAt(minute, 0, 0, 41)), TIngestResult::Taken);
  const struct {
    unsigned Minute;
  } back[] = {{540}, {0x0C1}, {0}, {1095}};
  for (const auto& b : back) {
    EXPECT_EQ(Feed(StationLineAt(b.Minute, 0, 0, 41)), TIngestResult::Taken) << b.Minute;
    EXPECT_EQ(Wx->Today.DayNumber, 41);
    EXPECT_EQ(Wx->Today.Pressure.Slots[b.Minute / 5].Count, b.Minute >= 600 ? 2 : 1) << b.Minute;
  }
  EXPECT_EQ(Wx->Today.Pressure.DayCell.Count, 104);
  EXPECT_EQ(Wx->Yesterday.Pressure.DayCell.Count, 0);
}

TEST_F(Ingest, SameSlotTwiceDoesNotRecomputeTheGust) {
  ASSERT_EQ(Feed(StationLineAt(100, RawWind(100), 64)), TIngestResult::Taken);
  EXPECT_EQ(Wx->LastSlot, 20);
  Wx->GustS.Value = 0;  // only a recomputation from the slots would bring 100 back
  ASSERT_EQ(Feed(StationLineAt(100, RawWind(50), 128)), TIngestResult::Taken);
  EXPECT_EQ(Wx->GustS.Value, 50);
  EXPECT_EQ(Wx->GustD.Value, 180);
  EXPECT_EQ(Wx->Today.Pressure.Slots[20].Count, 2);
}

TEST_F(Ingest, DayNumberGoingBackStartsANewYearOnlyAtTheYearsEnd) {
  SetClock(10, 127, 364);
  ASSERT_EQ(Feed(StationLineAt(600, 0, 0, 364)), TIngestResult::Taken);
  EXPECT_EQ(Wx->Year.Value, 2027);
  EXPECT_EQ(Wx->Year.Leap, 0);
  // Late on 31 December a record whose day number lost a bit is not taken.
  EXPECT_EQ(Feed(StationLineAt(601, 0, 0, 0x16C & ~0x100)), TIngestResult::NotTaken);
  EXPECT_EQ(Wx->Year.Value, 2027);
  ASSERT_EQ(Feed(StationLineAt(1439, 0, 0, 364)), TIngestResult::Taken);
  ASSERT_EQ(Feed(StationLineAt(0, 0, 0, 0)), TIngestResult::NewDay);
  EXPECT_EQ(Wx->Year.Value, 2028);
  EXPECT_EQ(Wx->Year.Leap, 1);
  EXPECT_EQ(Wx->Date.Leap, 1);
  EXPECT_EQ(Wx->Today.Year, 2028);
  EXPECT_EQ(Wx->Today.DayNumber, 0);
  EXPECT_EQ(Wx->Yesterday.Year, 2027);
  EXPECT_EQ(Wx->Yesterday.DayNumber, 364);
  ASSERT_EQ(Feed(StationLineAt(1, 0, 0, 0)), TIngestResult::Taken);
  EXPECT_EQ(Wx->Year.Value, 2028);
}

// A day number that neither stays nor moves on by one is a bad record: one of them
// changes nothing. When the station goes on sending it (its date was set, or it was off
// for days) the third such record in a row starts that day, with the computer's year.
TEST_F(Ingest, DayNumberThatDoesNotFollowIsTakenOnlyWhenItPersists) {
  SetClock(10, 126, 100);
  ASSERT_EQ(Feed(StationLineAt(600, 0, 0, 100)), TIngestResult::Taken);
  for (unsigned day : {99u, 60u, 102u, 365u, 0u}) {
    std::string before = Snapshot(*Wx);
    EXPECT_EQ(Feed(StationLineAt(601, 0, 0, day)), TIngestResult::NotTaken) << day;
    EXPECT_EQ(Snapshot(*Wx), before) << day;
    ASSERT_EQ(Feed(StationLineAt(602, 0, 0, 100)), TIngestResult::Taken);  // the good record in between
  }
  EXPECT_EQ(Feed(StationLineAt(603, 0, 0, 98)), TIngestResult::NotTaken);
  EXPECT_EQ(Feed(StationLineAt(604, 0, 0, 98)), TIngestResult::NotTaken);
  EXPECT_EQ(Feed(StationLineAt(605, 0, 0, 98)), TIngestResult::NewDay);
  EXPECT_EQ(Wx->Yesterday.DayNumber, 100);
  EXPECT_EQ(Wx->Yesterday.Pressure.DayCell.Count, 6);
  EXPECT_EQ(Wx->Today.DayNumber, 98);
  EXPECT_EQ(Wx->Today.Year, 2026);
  EXPECT_EQ(Wx->Year.Value, 2026);
  EXPECT_EQ(Feed(StationLineAt(606, 0, 0, 98)), TIngestResult::Taken);
}

// The next day after a pause in the station: the day moves on though the minute did not
// go back.
TEST_F(Ingest, NextDayAfterAGapStartsANewDay) {
  ASSERT_EQ(Feed(StationLineAt(1300, 0, 0, 10)), TIngestResult::Taken);
  EXPECT_EQ(Feed(StationLineAt(1320, 0, 0, 11)), TIngestResult::NewDay);
  EXPECT_EQ(Wx->Yesterday.DayNumber, 10);
  EXPECT_EQ(Wx->Today.DayNumber, 11);
  EXPECT_EQ(Wx->Today.Pressure.DayCell.Count, 1);
}

// The gust of the day that ended does not stay when the new day's first record falls
// in the slot of the last one.
TEST_F(Ingest, NewDayInTheSameSlotStartsTheGustAfresh) {
  ASSERT_EQ(Feed(StationLineAt(1300, RawWind(200), 64, 10)), TIngestResult::Taken);
  ASSERT_EQ(Feed(StationLineAt(1301, RawWind(20), 128, 11)), TIngestResult::NewDay);
  EXPECT_EQ(Wx->GustS.Value, 20);
  EXPECT_EQ(Wx->GustD.Value, 180);
}

// One record: minute, wind speed (tenths) and direction.
struct TWind {
  unsigned Minute;
  int Speed;
  unsigned RawDir;
};

TEST_F(Ingest, GustIsTheHighestOfTheLatestTwoSlots) {
  const struct {
    TWind Record;
    int16 Gust, Dir;
  } steps[] = {
      {{0, 50, 64}, 50, 90},
      {{1, 200, 128}, 200, 180},  // raised at once
      {{5, 60, 255}, 200, 180},   // slot 1: slots 1 and 0
      {{10, 70, 64}, 70, 90},     // slot 2: slots 2 and 1
      {{11, 70, 0}, 70, 90},      // equal speed, same slot: first direction stays
      {{15, 70, 128}, 70, 180},   // slot 3: a tie goes to the newer slot
  };
  for (const auto& s : steps) {
    ASSERT_GE(Feed(StationLineAt(s.Record.Minute, RawWind(s.Record.Speed), s.Record.RawDir)), TIngestResult::Taken);
    EXPECT_EQ(Wx->GustS.Value, s.Gust) << "minute " << s.Record.Minute;
    EXPECT_EQ(Wx->GustD.Value, s.Dir) << "minute " << s.Record.Minute;
  }
}

// The standard report's gust is the peak of the last five minutes, minute by minute;
// the readout's gust stays the highest of the latest two slots. A wind count past what
// the conversion holds (raw 55575 and up, a speed below 0) is no speed for either.
TEST_F(Ingest, TheReportsGustIsThePeakOfTheLastFiveMinutes) {
  constexpr unsigned Impossible = 55575;
  const struct {
    unsigned Day, Minute, Raw;
    int16 Readout, Report;
  } steps[] = {
      {10, 600, RawWind(200), 200, 200},
      {10, 603, RawWind(50), 200, 200},
      {10, 605, RawWind(60), 200, 60},  // 600 is five minutes back: out of the report's window
      {10, 609, RawWind(40), 200, 60},
      {10, 610, RawWind(10), 60, 40},  // slot 122: slots 122 and 121
      {10, 611, Impossible, 60, 40},
      {10, 616, Impossible, 10, UnknownWind},
      {10, 617, 0xFFFF, 10, UnknownWind},
      {10, 1438, RawWind(100), 100, 100},
      {11, 1, RawWind(20), 100, 100},  // across midnight both reach back into the day before
      {11, 3, RawWind(30), 100, 30},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.Day) + " " + std::to_string(s.Minute));
    ASSERT_GE(Feed(StationLineAt(s.Minute, s.Raw, 0, s.Day)), TIngestResult::Taken);
    EXPECT_EQ(Wx->GustS.Value, s.Readout);
    EXPECT_EQ(Wx->WindPeak.Peak(Wx->RunMinute()), s.Report);
    EXPECT_EQ(Wx->WindS.Value < 0, s.Raw >= Impossible);
  }
}

// Across midnight the window reaches into the last slot of the day that ended.
TEST_F(Ingest, GustAcrossMidnight) {
  const struct {
    const char* Name;
    std::vector<TWind> Records;
    int16 Gust, Dir;
  } cases[] = {
      {"yesterday's last slot holds the gust", {{1430, 150, 7}, {1436, 180, 128}, {0, 40, 64}}, 180, 180},
      {"still within slot 0", {{1436, 180, 128}, {0, 40, 64}, {4, 30, 0}}, 180, 180},
      {"slot 1 looks at today only", {{1436, 180, 128}, {0, 40, 64}, {5, 20, 0}}, 40, 90},
      {"slot before the last is outside", {{1430, 150, 7}, {0, 40, 64}}, 40, 90},
      {"a tie keeps today's direction", {{1436, 40, 128}, {0, 40, 64}}, 40, 90},
      {"today higher", {{1436, 100, 128}, {0, 140, 64}}, 140, 90},
      {"no yesterday at start", {{0, 40, 64}}, 40, 90},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    SetClock(0, 126, 9);
    unsigned day = 10, last = 0;
    for (const auto& r : c.Records) {
      if (r.Minute < last) ++day;  // midnight
      last = r.Minute;
      ASSERT_GE(Feed(StationLineAt(r.Minute, RawWind(r.Speed), r.RawDir, day)), TIngestResult::Taken) << c.Name;
    }
    EXPECT_EQ(Wx->GustS.Value, c.Gust) << c.Name;
    EXPECT_EQ(Wx->GustD.Value, c.Dir) << c.Name;
  }
}

TEST_F(Ingest, ClockCheckAtTheFirstRecord) {
  const struct {
    unsigned StationMinute;
    int Hour, YearsSince1900, YearDay;
    bool Warn;
    int16 Year, Leap;
  } cases[] = {
      {600, 10, 126, 9, false, 2026, 0},  // 0 hours
      {600, 11, 126, 9, false, 2026, 0},  // 1 hour: 10:00 against 11:30
      {600, 9, 96, 9, false, 1996, 1},
      {600, 12, 126, 9, true, 2026, 0},   // 2 hours: 10:00 against 12:30
      {600, 8, 126, 9, true, 2026, 0},
      {60, 23, 126, 9, true, 2026, 0},    // 22 hours
      {0, 23, 0, 9, false, 1900, 1},      // 23 hours: either side of midnight; no century rule
      {1439, 0, 98, 0, false, 1997, 0},   // 23:59 against 00:01 on 1 January 1998
      {1439, 0, 98, 5, false, 1998, 0},   // the same hours on another day
      {1380, 1, 98, 0, true, 1998, 0},    // 23:00 against 01:00 on 1 January
      {1439, 0, 100, 0, false, 1999, 0},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    SetClock(c.Hour, c.YearsSince1900, c.YearDay);
    const TIngestOutcome outcome = Wx->Ingest(StationLineAt(c.StationMinute).c_str());
    ASSERT_EQ(outcome.Result, TIngestResult::Taken);
    std::string what = std::to_string(c.StationMinute) + " against hour " + std::to_string(c.Hour);
    // The weather state only says so; the main window tells the operator.
    EXPECT_EQ(outcome.ClockMismatch, c.Warn) << what;
    headless::Pump(0);
    EXPECT_TRUE(headless::MessageBoxes().empty()) << what;
    EXPECT_EQ(Wx->Year.Value, c.Year) << what;
    EXPECT_EQ(Wx->Year.Leap, c.Leap) << what;
    EXPECT_EQ(Wx->Date.Leap, c.Leap) << what;
    EXPECT_EQ(Wx->Today.Year, c.Year) << what;
    EXPECT_EQ(FirstRecord, 0);
  }
}

// Across a new year the station's clock and the computer's may stand on either side of
// it: the year is the one that puts the station's day nearest the computer's.
TEST_F(Ingest, YearAcrossTheNewYearIsTheOneNearestTheComputersDay) {
  const struct {
    const char* Name;
    int Hour, YearsSince1900, YearDay;  // the computer
    unsigned StationMinute, StationDay;
    bool Warn;
    int16 Year, Leap;
  } cases[] = {
      {"station ahead: 23:57 against 00:02 on 1 January", 23, 126, 364, 2, 0, false, 2027, 0},
      {"station ahead into a leap year", 23, 127, 364, 2, 0, false, 2028, 1},
      {"station ahead by hours", 20, 126, 364, 60, 0, true, 2027, 0},
      {"station behind: 00:02 against 23:57 on 31 December", 0, 127, 0, 1437, 364, false, 2026, 0},
      {"station behind on a leap year's last day", 0, 129, 0, 1439, 365, false, 2028, 1},
      {"station behind by hours", 2, 127, 0, 1380, 364, true, 2026, 0},
      {"half a year apart at the most: the same year", 10, 126, 190, 600, 10, false, 2026, 0},
      {"more than half a year ahead of the station", 10, 126, 10, 600, 200, false, 2025, 0},
      {"the same day", 10, 126, 100, 600, 100, false, 2026, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    SetClock(c.Hour, c.YearsSince1900, c.YearDay);
    const TIngestOutcome outcome = Wx->Ingest(StationLineAt(c.StationMinute, 0, 0, c.StationDay).c_str());
    ASSERT_EQ(outcome.Result, TIngestResult::Taken);
    EXPECT_EQ(outcome.ClockMismatch, c.Warn);
    EXPECT_EQ(Wx->Year.Value, c.Year);
    EXPECT_EQ(Wx->Year.Leap, c.Leap);
    EXPECT_EQ(Wx->Today.Year, c.Year);
    EXPECT_EQ(Wx->Today.DayNumber, static_cast<int16>(c.StationDay));
  }
  // A day taken after a gap has its year the same way: the station, off over the new
  // year, comes back on 2 January while the computer still reads 31 December.
  TearDown();
  SetUp();
  SetClock(23, 126, 364);
  ASSERT_EQ(Feed(StationLineAt(1430, 0, 0, 364)), TIngestResult::Taken);
  for (unsigned minute : {1, 2}) EXPECT_EQ(Feed(StationLineAt(minute, 0, 0, 1)), TIngestResult::NotTaken);
  EXPECT_EQ(Feed(StationLineAt(3, 0, 0, 1)), TIngestResult::NewDay);
  EXPECT_EQ(Wx->Year.Value, 2027);
  EXPECT_EQ(Wx->Today.Year, 2027);
  EXPECT_EQ(Wx->Yesterday.Year, 2026);
}

TEST_F(Ingest, ClockIsCheckedOnlyOnce) {
  SetClock(10, 126, 9);
  ASSERT_EQ(Feed(StationLineAt(600)), TIngestResult::Taken);
  SetClock(20, 130, 9);
  const TIngestOutcome second = Wx->Ingest(StationLineAt(601).c_str());
  ASSERT_EQ(second.Result, TIngestResult::Taken);
  EXPECT_FALSE(second.ClockMismatch);
  headless::Pump(0);
  EXPECT_TRUE(headless::MessageBoxes().empty());
  EXPECT_EQ(Wx->Year.Value, 2026);
}

TEST_F(Ingest, YearStaysUnsetUntilTheFirstRecord) {
  EXPECT_EQ(Feed("!!not a record"), TIngestResult::NotTaken);
  EXPECT_EQ(FirstRecord, 1);
  EXPECT_EQ(Wx->Year.Value, 0);
  EXPECT_EQ(Wx->Today.Year, 0);
}
}  // namespace
