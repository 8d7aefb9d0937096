// SPDX-License-Identifier: GPL-3.0-or-later
// The months' summaries kept between year requests: a year asked again reads only the
// months written since, and a write into an old month (a day file imported, a live slot
// after the clock was set back) is in the next year's figures, as a year read whole.
#include "weather/summary_cache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/files.h"
#include "tests/support/pty.h"
#include "tests/support/vector_archive.h"
#include "weather/archive_calendar.h"
#include "weather/archive_store.h"
#include "weather/climate_report.h"
#include "weather/day_file_import.h"

namespace {
const TReportStation Station{"N0CALL-13", "4903.50N 07201.75W"};
const TPeriodName Year2026{synthetic::Year, 0};

// Reads through another archive, counting the reads (a month's summary is one).
class TCountingReader final : public TArchiveReader {
public:
  explicit TCountingReader(const TArchiveReader& inner) : Inner(inner) {}
  mutable int Reads = 0;
  bool SlotsBetween(const TArchiveDay& from, const TArchiveDay& to, std::vector<TArchiveSlot>& out,
                    std::string& error) const override {
    ++Reads;
    return Inner.SlotsBetween(from, to, out, error);
  }

private:
  const TArchiveReader& Inner;
};

// The year as the cache gives it, with the reads it took.
struct TYearRead {
  std::string Text;
  TPeriodSummary Summary;
  int Reads = 0;
};
TYearRead ReadYear(TSummaryCache& cache, const TArchiveReader& archive) {
  TCountingReader counting(archive);
  TYearRead r;
  std::string error;
  EXPECT_TRUE(cache.Read(counting, Year2026, r.Summary, error)) << error;
  r.Text = YearReportText(r.Summary, Station);
  r.Reads = counting.Reads;
  return r;
}

// The year read whole, with no cache.
std::string Uncached(const TArchiveReader& archive) {
  TPeriodSummary year;
  std::string error;
  EXPECT_TRUE(ReadYearSummary(archive, synthetic::Year, year, error)) << error;
  return YearReportText(year, Station);
}

TArchiveDay Day(int year, int month, int day) { return ArchiveDayOf({year, month, day}); }

TEST(SummaryCache, AYearAgainReadsOnlyTheMonthsWrittenSince) {
  TVectorArchive archive;
  archive.Slots = synthetic::YearSlots();
  TSummaryCache cache;
  const TYearRead first = ReadYear(cache, archive);
  EXPECT_EQ(first.Reads, MonthsPerYear);
  EXPECT_EQ(first.Text, Uncached(archive));
  EXPECT_EQ(ReadYear(cache, archive).Reads, 0);

  const struct {
    const char* What;
    TArchiveDay Written;
    int Reads;  // the months read again
  } cases[] = {
      {"a day amid March: March", Day(2026, 3, 14), 1},
      {"the last of March: March, and April, whose first day's rain starts from it", Day(2026, 3, 31), 2},
      {"the last of the year before: January", Day(2025, 12, 31), 1},
      {"the last of the year: December alone", Day(2026, 12, 31), 1},
      {"a day of another year: none", Day(2025, 6, 1), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The written day's outdoor temperature becomes the year's cold record, and its rain
    // count stands higher, so the next day's first slot has less rain.
    for (TArchiveSlot& s : archive.Slots)
      if (s.Year == c.Written.Year && s.DayNumber == c.Written.DayNumber) {
        s.TempOutdoor->Min = -400;
        s.RainCount = static_cast<int16>(*s.RainCount + 1);
      }
    cache.Written(c.Written);
    const TYearRead again = ReadYear(cache, archive);
    EXPECT_EQ(again.Reads, c.Reads);
    EXPECT_EQ(again.Text, Uncached(archive));
  }
  // A month asked alone keeps its whole for the year.
  TPeriodSummary march;
  std::string error;
  cache.Written(Day(2026, 3, 1));
  ASSERT_TRUE(cache.Read(archive, {synthetic::Year, 3}, march, error)) << error;
  EXPECT_EQ(march.Parts.size(), 31u);
  EXPECT_EQ(ReadYear(cache, archive).Reads, 0);
}

TEST(SummaryCache, KeepsAtMostItsMonthsAndAFailedReadKeepsNothing) {
  TVectorArchive archive;
  TSummaryCache cache;
  TPeriodSummary out;
  std::string error;
  for (int year = 2000; year < 2010; ++year) ASSERT_TRUE(cache.Read(archive, {year, 0}, out, error)) << error;
  EXPECT_EQ(cache.Months(), TSummaryCache::MostMonths);
  // The months kept are the latest asked.
  const int before = archive.Reads;
  ASSERT_TRUE(cache.Read(archive, {2009, 0}, out, error));
  EXPECT_EQ(archive.Reads, before);

  TSummaryCache fresh;
  archive.Fails = true;
  EXPECT_FALSE(fresh.Read(archive, {2026, 0}, out, error));
  EXPECT_EQ(error, "the archive cannot be read (test)");
  EXPECT_EQ(fresh.Months(), 0u);
}

TEST(SummaryCache, ReadOneMonthMakesTheYearReadyAMonthAtATime) {
  TVectorArchive archive;
  archive.Slots = synthetic::YearSlots();
  TSummaryCache cache;
  for (int month = 1; month <= MonthsPerYear; ++month) {
    EXPECT_TRUE(cache.ReadOneMonth(archive, synthetic::Year));
    EXPECT_EQ(archive.Reads, month);
  }
  EXPECT_FALSE(cache.ReadOneMonth(archive, synthetic::Year));
  const TYearRead year = ReadYear(cache, archive);
  EXPECT_EQ(year.Reads, 0);
  EXPECT_EQ(year.Text, Uncached(archive));
}

// Through a real archive file: whatever writes a slot (the import, the live slot) drops
// its month, so the next year request has it.
TEST(SummaryCache, TheArchivesWritesDropTheirMonths) {
  TScratchDir dir;
  TArchiveFault fault = TArchiveFault::Other;
  std::string error;
  auto store = TArchiveStore::Open("skelvane.sdb", TArchiveAccess::ReadWrite, fault, error);
  ASSERT_TRUE(store) << error;
  std::vector<TArchiveSlot> slots;
  for (const TArchiveSlot& s : synthetic::YearSlots())
    if (s.DayNumber < ArchiveDayOf({synthetic::Year, 4, 1}).DayNumber) slots.push_back(s);  // January to March
  ASSERT_EQ(store->PutMany(slots, error), TArchiveFault::None) << error;
  TSummaryCache cache;
  store->KeepFresh(&cache);
  EXPECT_EQ(ReadYear(cache, *store).Reads, MonthsPerYear);
  EXPECT_EQ(ReadYear(cache, *store).Reads, 0);

  // A day file of 10 February, the day the archive has no slot of, imported late: its
  // outdoor temperature of 72.5 F becomes February's high.
  const std::string golden = ReadFile(SKELVANE_TESTS_DIR "/weather/golden/cells-as-written.SKV");
  ASSERT_FALSE(golden.empty());
  std::ofstream("SET26040.SKV", std::ios::binary) << golden;
  TDayFileImport import(dir.Path(), {}, synthetic::Year);
  ASSERT_EQ(import.Next(*store).Kind, TImportStepKind::Imported);
  const TYearRead imported = ReadYear(cache, *store);
  EXPECT_EQ(imported.Reads, 1);
  ASSERT_TRUE(imported.Summary.Parts[1].TempHigh);
  EXPECT_EQ(imported.Summary.Parts[1].TempHigh->Value, 725);
  EXPECT_EQ(imported.Text, Uncached(*store));

  // The station's clock set back to 15 January: a live slot written there again, colder.
  TArchiveSlot late = slots[ArchiveDayOf({synthetic::Year, 1, 15}).DayNumber * 288 + 100];
  late.TempOutdoor->Min = -400;
  ASSERT_EQ(store->Put(late, error), TArchiveFault::None) << error;
  const TYearRead setBack = ReadYear(cache, *store);
  EXPECT_EQ(setBack.Reads, 1);
  ASSERT_TRUE(setBack.Summary.Whole.TempLow);
  EXPECT_EQ(setBack.Summary.Whole.TempLow->Value, -400);
  EXPECT_EQ(setBack.Text, Uncached(*store));
}
}  // namespace
