// SPDX-License-Identifier: GPL-3.0-or-later
// The rain history taken back from the archive's rows at a start.
#include "weather/rain_seed.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "tools/sim/logger_line.h"
#include "weather/wxdata.h"

namespace {

// The rows of a range, from memory.
class TRowsReader final : public TArchiveReader {
public:
  explicit TRowsReader(std::vector<TArchiveSlot> rows) : Rows(std::move(rows)) {}
  bool SlotsBetween(const TArchiveDay& from, const TArchiveDay& to, std::vector<TArchiveSlot>& out,
                    std::string&) const override {
    auto key = [](int16 year, int16 day) { return year * 1000 + day; };
    for (const auto& r : Rows)
      if (key(r.Year, r.DayNumber) >= key(from.Year, from.DayNumber) && key(r.Year, r.DayNumber) <= key(to.Year, to.DayNumber))
        out.push_back(r);
    return true;
  }
  std::vector<TArchiveSlot> Rows;
};

TArchiveSlot Row(int16 year, int16 day, int16 slot, int16 rain, std::optional<int16> lastMinute = std::nullopt) {
  TArchiveSlot r;
  r.Year = year;
  r.DayNumber = day;
  r.Slot = slot;
  r.RainCount = rain;
  r.LastMinute = lastMinute;
  return r;
}

TEST(RainSeed, TheDayBeforeCrossesTheYear) {
  struct {
    TArchiveDay Day, Before;
  } cases[] = {
      {{2026, 10}, {2026, 9}},
      {{2026, 0}, {2025, 364}},
      {{2025, 0}, {2024, 365}},  // a leap year ends on day 365
  };
  for (const auto& c : cases) {
    const TArchiveDay got = DayBefore(c.Day);
    EXPECT_EQ(c.Before.Year, got.Year) << c.Day.Year << "/" << c.Day.DayNumber;
    EXPECT_EQ(c.Before.DayNumber, got.DayNumber) << c.Day.Year << "/" << c.Day.DayNumber;
  }
}

TEST(RainSeed, TheRowsOfTheLastDayGiveTheFiguresOfTheFirstRecord) {
  // The first record of the run: 1 January 2026, 01:00, the count at 140.
  const TLocalTime clock{1, 126, 0};
  SetLocalTimeOverride(&clock);
  FirstRecord = 1;
  TWxData wx;
  wx.Ingest(LoggerLine({0, 0, 700, 140, 10130, 680, 500, 400, 0, 60}).c_str());
  SetLocalTimeOverride(nullptr);
  const TRowsReader archive({
      Row(2025, 364, 10, 90),         // 00:50 to 00:54 on 31 December: more than 24 hours back
      Row(2025, 364, 11, 100, 57),    // 00:57: the last record at most 24 hours and 5 minutes back
      Row(2025, 364, 287, 120, 1437), // the last record before midnight
      Row(2026, 0, 11, 130),          // 00:55 to 00:59, no minute kept: at the slot's end
      Row(2026, 0, 20, 7),            // 01:40: ahead of the record, a clock set back
  });
  std::string error;
  ASSERT_TRUE(SeedRainHistory(wx, archive, error)) << error;
  const TRainFigures f = wx.RainHistory.Figures();
  EXPECT_EQ(140 - 120, f.SinceMidnight);
  EXPECT_EQ(140 - 100, f.Last24Hours);
  EXPECT_EQ(140 - 120, f.LastHour);       // 00:00 falls back to 23:57
  // The next record goes on from there.
  wx.Ingest(LoggerLine({0, 0, 700, 145, 10130, 680, 500, 400, 0, 61}).c_str());
  EXPECT_EQ(145 - 120, wx.RainHistory.Figures().SinceMidnight);
}

}  // namespace
