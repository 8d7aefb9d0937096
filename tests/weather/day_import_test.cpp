// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "weather/day_import.h"
#include "wx_fixture.h"

namespace {

// Checks two steps of a day-file import: deriving a year and day number from the file name, and
// turning the file's text into archive slots. The parser is handed the date and units separately
// from the text, and the tests expect both back on each slot. One test compares a stored file with
// known cells; another feeds records to the fixture's weather state, writes its current day as
// text and parses that, so writer and reader must agree. The last separates text that cannot be
// parsed from text that is empty.
TEST(DayImport, DayOfFileName) {
  const struct {
    const char* Name;
    // Decides the century of the two-digit year, which never lands past it: with 2026, 26 gives
    // 2026 but 27 gives 1927.
    int16 ThisYear;
    bool Valid;
    // Days count from 0, so 364 ends an ordinary year and 365 passes for 2024 but not for 2025.
    int16 Year, Day;
  } cases[] = {
      {"SET26004.SKV", 2026, true, 2026, 4},  {"SET25364.SKV", 2026, true, 2025, 364},
      {"SET97004.SKV", 2026, true, 1997, 4},  {"SET27000.SKV", 2026, true, 1927, 0},
      {"SET99364.SKV", 2000, true, 1999, 364}, {"SET24365.SKV", 2026, true, 2024, 365},  // leap year
      {"SET25365.SKV", 2026, false, 0, 0},    {"SET26400.SKV", 2026, false, 0, 0},
      {"SET26-01.SKV", 2026, false, 0, 0},    {"SET261000.SKV", 2026, false, 0, 0},
      {"set26004.skv", 2026, false, 0, 0},    {"SET26004.SKV.unreadable", 2026, false, 0, 0},
      {"SETab004.SKV", 2026, false, 0, 0},    {"XSET2600.SKV", 2026, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto day = DayOfFileName(c.Name, c.ThisYear);
    ASSERT_EQ(day.has_value(), c.Valid);
    if (!c.Valid) continue;
    EXPECT_EQ(day->Year, c.Year);
    EXPECT_EQ(day->DayNumber, c.Day);
  }
}

// A failed ASSERT here leaves only this helper, so the calling test goes on to its next check.
void ExpectStat(const std::optional<TArchiveStat>& s, int16 min, int16 max, int16 avg) {
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->Min, min);
  EXPECT_EQ(s->Max, max);
  EXPECT_EQ(s->Avg, avg);
}

// The golden file holds one slot in each series: pressure in slot 0, indoor in 1, wind
// in 5, outdoor in 287 (indoor at the floor a cell keeps). Each slot gets its series
// alone, the rest empty.
TEST(DayImport, GoldenFileGivesItsSlots) {
  const std::string text = ReadFile(SKELVANE_TESTS_DIR "/weather/golden/cells-as-written.SKV");
  // Empty text parses successfully into no slots, so stop here before that hides the real cause.
  ASSERT_FALSE(text.empty());
  TArchiveUnits units{'C', "km/h", "hPa"};
  auto slots = ParseDayFileSlots(text, {1997, 4}, units);
  ASSERT_TRUE(slots.has_value());
  ASSERT_EQ(slots->size(), 4u);
  const int16 expected[] = {0, 1, 5, 287};
  for (size_t i = 0; i < 4; ++i) {
    const TArchiveSlot& s = (*slots)[i];
    SCOPED_TRACE(expected[i]);
    EXPECT_EQ(s.Slot, expected[i]);
    EXPECT_EQ(s.Year, 1997);
    EXPECT_EQ(s.DayNumber, 4);
    EXPECT_EQ(s.UtcSeconds, 0);
    EXPECT_EQ(s.Source, TArchiveSource::Imported);
    EXPECT_EQ(s.Pressure.has_value(), i == 0);
    EXPECT_EQ(s.TempIndoor.has_value(), i == 1);
    EXPECT_EQ(s.WindSpeed.has_value(), i == 2);
    // The gust has no series of its own: it appears with the wind, and its speed is the wind
    // maximum, 120 below.
    EXPECT_EQ(s.GustSpeed.has_value(), i == 2);
    EXPECT_EQ(s.GustDir.has_value(), i == 2);
    EXPECT_EQ(s.TempOutdoor.has_value(), i == 3);
    EXPECT_FALSE(s.HumOutdoor || s.HumIndoor || s.WindDirAvg || s.RainCount);
    EXPECT_EQ(s.TempUnit, 'C');
    EXPECT_EQ(s.SpeedUnit, "km/h");
    EXPECT_EQ(s.PressureUnit, "hPa");
  }
  ExpectStat((*slots)[0].Pressure, 10128, 10132, 10130);
  // One above the -32768 that an empty slot reads, so it must still count as data.
  ExpectStat((*slots)[1].TempIndoor, -32767, -32767, -32767);
  ExpectStat((*slots)[2].WindSpeed, 40, 120, 85);
  EXPECT_EQ((*slots)[2].GustSpeed, 120);
  EXPECT_EQ((*slots)[2].GustDir, 270);
  ExpectStat((*slots)[3].TempOutdoor, 725, 725, 725);
}

// A day of records as the program keeps it, written as its day file and imported: every
// slot with data, and only those, with the cells the day set holds.
TEST_F(WxTest, DayImportGivesTheSlotsTheDayFileHolds) {
  const struct {
    unsigned Minute, Wind, Dir;
    int TempO;
  } records[] = {{600, 100, 64, 700}, {601, 300, 128, 720}, {604, 200, 192, 710},
                 {615, 50, 0, 650},   {1439, 10, 32, 600}};
  for (const auto& r : records) {
    TStationFields f;
    f.Minute = r.Minute;
    f.Wind = RawWind(static_cast<int>(r.Wind));
    f.Dir = r.Dir;
    f.TempO = static_cast<unsigned>(r.TempO);
    ASSERT_NE(Wx->Ingest(StationLine(f).c_str()).Result, TIngestResult::NotTaken);
  }
  TTextOut text;
  Wx->Today.Write(text);
  auto slots = ParseDayFileSlots(text.Str(), {2026, 9}, {});
  ASSERT_TRUE(slots.has_value());
  // Five minutes to a slot: 600, 601 and 604 share 120, 615 falls in 123 and 1439 in 287. The
  // empty slots between must not appear.
  const std::vector<int16> expected = {120, 123, 287};
  ASSERT_EQ(slots->size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const TArchiveSlot& s = (*slots)[i];
    const int16 n = expected[i];
    SCOPED_TRACE(n);
    EXPECT_EQ(s.Slot, n);
    EXPECT_EQ(s.Year, 2026);
    EXPECT_EQ(s.DayNumber, 9);
    const TDaySet& day = Wx->Today;
    ExpectStat(s.TempOutdoor, day.TempOutdoor.GetMin(n), day.TempOutdoor.GetMax(n), day.TempOutdoor.GetAvg(n));
    ExpectStat(s.Pressure, day.Pressure.GetMin(n), day.Pressure.GetMax(n), day.Pressure.GetAvg(n));
    ExpectStat(s.TempIndoor, day.TempIndoor.GetMin(n), day.TempIndoor.GetMax(n), day.TempIndoor.GetAvg(n));
    ExpectStat(s.WindSpeed, day.WindSpeed.GetMin(n), day.WindSpeed.GetMax(n), day.WindSpeed.GetAvg(n));
    EXPECT_EQ(s.GustSpeed, day.WindSpeed.GetMax(n));
    EXPECT_EQ(s.GustDir, day.WindSpeed.GetDirAtMax(n));
    // Empty units were passed to the parser, so these are the defaults.
    EXPECT_EQ(s.TempUnit, 'F');
    EXPECT_EQ(s.SpeedUnit, "mph");
    EXPECT_EQ(s.PressureUnit, "mbar");
  }
  // The gust of slot 120 came with the second record, the vane at half a turn.
  EXPECT_EQ((*slots)[0].GustDir, 180);
  // Fixed numbers, since the loop only compares with the day set itself: (700 + 720 + 710) / 3 =
  // 710.
  ExpectStat((*slots)[0].TempOutdoor, 700, 720, 710);
}

TEST(DayImport, TextWithoutASectionDoesNotParse) {
  // The explicit length keeps the bytes from the embedded null on; without it the string would end
  // after 15 characters.
  EXPECT_FALSE(ParseDayFileSlots(std::string("SQLite format 3\0\1\2", 18), {2026, 0}, {}).has_value());
  EXPECT_FALSE(ParseDayFileSlots("hello\r\n10 10 10\r\n", {2026, 0}, {}).has_value());
  auto empty = ParseDayFileSlots("", {2026, 0}, {});
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

}  // namespace
