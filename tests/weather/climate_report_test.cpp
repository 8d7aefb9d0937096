// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/vector_archive.h"
#include "weather/archive_calendar.h"
#include "weather/archive_csv.h"
#include "weather/archive_summary.h"
#include "weather/climate_report.h"

namespace {
// Checks the climate report texts, the day summaries behind them, the CSV export and the archive
// calendar. Most tests share one synthetic year held in memory: a month or year is read into a
// summary, rendered as text, and its rows are picked out and compared with their exact spacing.
// Tests that need special values build their own slots or change a copy of one. The shared archive
// is const, so no test depends on what another did before it.
const TReportStation Station{"N0CALL-13", "4903.50N 07201.75W"};

// The static is filled by a lambda on the first call, so it can be const and the year's slots are
// built once for the tests that share it.
const TVectorArchive& Archive() {
  static const TVectorArchive archive = [] {
    TVectorArchive a;
    a.Slots = synthetic::YearSlots();
    return a;
  }();
  return archive;
}

// A failed read is reported with its error text but does not stop the function: the fatal ASSERT
// macros cannot be used in a function that returns a value.
std::string MonthReport(int month) {
  TPeriodSummary summary;
  std::string error;
  EXPECT_TRUE(ReadMonthSummary(Archive(), synthetic::Year, month, summary, error)) << error;
  return MonthReportText(summary, Station);
}

std::string YearReport() {
  TPeriodSummary summary;
  std::string error;
  EXPECT_TRUE(ReadYearSummary(Archive(), synthetic::Year, summary, error)) << error;
  return YearReportText(summary, Station);
}

// The report's line that starts with `start`; empty when none.
std::string LineStarting(const std::string& report, const std::string& start) {
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(start)) return line;
  return {};
}

// The line under the table's closing rule: the period's totals and extremes.
std::string TotalsLine(const std::string& report) {
  // The width must match the report's rule. The search runs from the end because only the last
  // rule has the totals under it.
  const std::string rule(81, '-');
  const size_t last = report.rfind(rule + "\n");
  const size_t from = last + rule.size() + 1;
  return report.substr(from, report.find('\n', from) - from);
}

TEST(ClimateReport, MonthLinesOfChosenDays) {
  struct TCase {
    int Month;
    std::string Line;
  };
  // Degree days count from 65.0: a mean of 21.0 gives 44.0 heating, and one of 79.0 gives 14.0
  // cooling.
  const std::vector<TCase> cases = {
      // the cold record: the low at 06:30; the mean is the slots' averages, 21.0
      {1, " 15    21.0  23.0  00:00 -12.3 06:30   44.0    0.0   0.00   5.0  10.0  00:00  W"},
      // the rainy day, its rain through the counter's wrap, and the gust
      {3, " 14    32.0  34.0  00:00  30.0 00:00   33.0    0.0   1.20   5.0  38.0  15:20  W"},
      // the station reset: only the rain after it
      {6, "  1    37.0  39.0  00:00  35.0 00:00   28.0    0.0   0.03   5.0  10.0  00:00  W"},
      // a cooling day
      {8, " 31    79.0  81.0  00:00  77.0 00:00    0.0   14.0   0.00   5.0  10.0  00:00  W"},
      // a day without a slot
      {2, " 10     ---   ---    ---   ---   ---    ---    ---    ---   ---   ---    ---  ---"},
      // the day after it: its first slot's rain is counted from the day before the gap
      {2, " 11    23.0  25.0  00:00  21.0 00:00   42.0    0.0   0.00   5.0  10.0  00:00  W"},
  };
  for (const TCase& c : cases) {
    const std::string report = MonthReport(c.Month);
    // The first four characters are the right-aligned day and a blank, such as " 15 ". A missing
    // row comes back empty and fails the comparison.
    EXPECT_EQ(LineStarting(report, c.Line.substr(0, 4)), c.Line) << report;
  }
}

TEST(ClimateReport, MonthHeaderTotalsAndExtremes) {
  // March's daily means run from 19.0 to 49.0 and its slots reach 2.0 to either side, hence the
  // high of 51.0 on the 31st and the low of 17.0 on the 1st.
  const std::string report = MonthReport(3);
  EXPECT_NE(report.find("MONTHLY CLIMATOLOGICAL SUMMARY for MAR 2026"), std::string::npos) << report;
  EXPECT_NE(report.find("NAME: N0CALL-13   POSITION: 4903.50N 07201.75W"), std::string::npos);
  EXPECT_NE(report.find("TEMPERATURE (F), RAIN (in), WIND SPEED (mph), PRESSURE (mbar)"), std::string::npos);
  // 31 days of 180 + 10 * day: mean 34.0, heating 31 * 470 - 10 * 496 = 9610 tenths.
  EXPECT_EQ(TotalsLine(report), "       34.0  51.0     31  17.0     1  961.0    0.0   1.20   5.0  38.0     14  W");
  EXPECT_NE(report.find("MEAN PRESSURE: 1013.0 mbar   MEAN HUMIDITY: 65.0%"), std::string::npos);
  EXPECT_NE(report.find("HIGHEST GUST: 38.0 mph FROM 250 DEG ON 14 AT 15:20"), std::string::npos);
  EXPECT_NE(report.find("RAIN: 1.20 in ON 1 DAYS, MOST IN A DAY 1.20 ON 14"), std::string::npos);
  int dayLines = 0;
  // The padding keeps the day two characters wide after a leading blank, as in the rows. Each row
  // found adds one.
  for (int d = 1; d <= 31; ++d) dayLines += !LineStarting(report, (d < 10 ? "  " : " ") + std::to_string(d) + " ").empty();
  EXPECT_EQ(dayLines, 31);
  EXPECT_TRUE(LineStarting(report, " 32 ").empty());
}

TEST(ClimateReport, YearLinesTotalsAndDegreeDays) {
  const std::string report = YearReport();
  EXPECT_NE(report.find("CLIMATOLOGICAL SUMMARY for 2026"), std::string::npos) << report;
  // January: 60 + 10 * 16 = 22.0 on average; the cold record on the 15th.
  EXPECT_EQ(LineStarting(report, "JAN"), "JAN    22.0  39.0     31 -12.3    15 1333.0    0.0   0.00   5.0  10.0      1  W");
  // After the month's name this is the same text as the totals line of March's own report, so the
  // two reports must agree.
  EXPECT_EQ(LineStarting(report, "MAR"), "MAR    34.0  51.0     31  17.0     1  961.0    0.0   1.20   5.0  38.0     14  W");
  // The degree days of the year, worked out here from the rows' own daily means.
  int32 heating = 0, cooling = 0;
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= synthetic::MonthDays[m - 1]; ++d) {
      // This day has no slots, so the report has no mean for it; counting it here would put degree
      // days into the sums that the report cannot have.
      if (m == 2 && d == 10) continue;
      // The difference is cut off at zero day by day, not on a month's mean, so warm days never
      // cancel cold ones. August 31, at 790 tenths, adds 140 to cooling and nothing to heating.
      heating += std::max(0, 650 - synthetic::TempAvg(m, d));
      cooling += std::max(0, synthetic::TempAvg(m, d) - 650);
    }
  const std::string totals = TotalsLine(report);
  EXPECT_NE(totals.find(TenthsText(heating)), std::string::npos) << totals;
  EXPECT_NE(totals.find(TenthsText(cooling)), std::string::npos) << totals;
  EXPECT_NE(totals.find("-12.3 01/15"), std::string::npos) << totals;
  // The 1.20 of March 14 plus the 0.03 after the station reset on June 1.
  EXPECT_NE(totals.find("1.23"), std::string::npos) << totals;
  EXPECT_NE(totals.find("38.0  03/14"), std::string::npos) << totals;
  EXPECT_NE(report.find("LOWEST: -12.3 ON 01/15 AT 06:30"), std::string::npos);
}

TEST(ClimateReport, MetricDegreeDaysFromTheirOwnBase) {
  std::vector<TArchiveSlot> slots(2);
  for (int i = 0; i < 2; ++i) {
    slots[i].Year = 2026;
    slots[i].Slot = static_cast<int16>(i);
    slots[i].TempUnit = 'C';
    // The order is minimum, maximum, average. The two averages, 100 and 120 tenths, make the day's
    // 110.
    slots[i].TempOutdoor = TArchiveStat{100, 120, static_cast<int16>(100 + 20 * i)};  // mean 11.0
    // The count is a running one in hundredths of an inch, so going from 0 to 10 is 0.10 in of
    // rain.
    slots[i].RainCount = static_cast<int16>(10 * i);
  }
  const std::vector<TArchiveSummary> days = DaySummaries(slots, {2026, 0}, 1);
  // The Celsius base is 18.3, giving 73 tenths. Converting a Fahrenheit result would have to scale
  // it as a difference, without the offset of 32.
  EXPECT_EQ(days[0].HeatingDegreeDays, 183 - 110);
  EXPECT_EQ(days[0].CoolingDegreeDays, 0);
  EXPECT_EQ(RainText(days[0].Rain, 'C'), "2.5");  // 0.10 in
}

TEST(ClimateReport, DominantDirectionIsTheMostFrequentPoint) {
  std::vector<TArchiveSlot> slots(5);
  // Three slots fall in E. Averaging the windy directions instead would give 70.5 degrees, which
  // is ENE, so a mean cannot pass for the most frequent point.
  const int16 dirs[5] = {350, 5, 90, 92, 95};
  for (int i = 0; i < 5; ++i) {
    slots[i].Slot = static_cast<int16>(i);
    slots[i].WindSpeed = TArchiveStat{0, 10, static_cast<int16>(i == 0 ? 0 : 5)};  // the first is calm
    slots[i].WindDirAvg = dirs[i];
  }
  const std::vector<TArchiveSummary> days = DaySummaries(slots, {0, 0}, 1);
  // Fatal, because the next line dereferences the optional.
  ASSERT_TRUE(days[0].DominantPoint());
  EXPECT_STREQ(CompassPointName(*days[0].DominantPoint()), "E");
  EXPECT_STREQ(CompassPointName(CompassPointOf(350)), "N");
  // Each of the 16 points spans 22.5 degrees around its centre, so N ends at 11.25: 11 is still N
  // and 12 is NNE. On the other side N starts at 348.75, which takes in 350.
  EXPECT_STREQ(CompassPointName(CompassPointOf(11)), "N");
  EXPECT_STREQ(CompassPointName(CompassPointOf(12)), "NNE");
}

TEST(ArchiveCsv, HeaderLinesAndEmptyFields) {
  // A copy, so the changes below leave the shared archive as it was.
  TArchiveSlot s = Archive().Slots[0];
  EXPECT_EQ(CsvHeader(),
            "station_time,utc_time,source,temp_out_min,temp_out_max,temp_out_avg,temp_in_min,temp_in_max,"
            "temp_in_avg,pressure_min,pressure_max,pressure_avg,hum_out_min,hum_out_max,hum_out_avg,hum_in_min,"
            "hum_in_max,hum_in_avg,wind_min,wind_max,wind_avg,gust,gust_dir,wind_dir_avg,rain_count_in,temp_unit,"
            "speed_unit,pressure_unit\n");
  // The rain count here is 65500, close to the top of its 16 bits; another 120 hundredths carry it
  // past 65535 and round to 84.
  EXPECT_EQ(CsvLine(s), "2026-01-01T00:00,2026-01-01T00:05:00Z,live,5.0,9.0,7.0,68.0,69.0,68.5,1012.0,1014.0,"
                        "1013.0,64.0,66.0,65.0,40.0,41.0,40.5,0.0,10.0,5.0,10.0,270,270,655.00,F,mph,mbar\n");
  s.Source = TArchiveSource::Imported;
  // Zero stands for no known UTC time and gives an empty field, not a date in 1970.
  s.UtcSeconds = 0;
  // The station time follows from the slot alone: 287 * 5 minutes is 23:55.
  s.Slot = 287;
  // A missing statistic leaves its three fields empty but keeps their commas, so later columns
  // stay in place.
  s.HumOutdoor.reset();
  s.GustSpeed.reset();
  s.RainCount = -1;  // the count's 16 bits: 655.35 in
  // Values between -1 and 0 need their sign written separately, since -5 / 10 is 0 in integer
  // division.
  s.TempOutdoor = TArchiveStat{-5, 3, -1};
  EXPECT_EQ(CsvLine(s), "2026-01-01T23:55,,imported,-0.5,0.3,-0.1,68.0,69.0,68.5,1012.0,1014.0,1013.0,,,,40.0,41.0,"
                        "40.5,0.0,10.0,5.0,,270,270,655.35,F,mph,mbar\n");
}

TEST(ArchiveCsv, EveryDayOfARangeAcrossMonthsAndTheGap) {
  std::string text;
  std::string error;
  const TArchiveDay from = ArchiveDayOf({2026, 1, 20});
  const TArchiveDay to = ArchiveDayOf({2026, 3, 10});
  // The text arrives in parts through the callback, and joining them in order gives the whole
  // file.
  ASSERT_TRUE(WriteCsv(Archive(), from, to, [&](const std::string& part) { text += part; }, error)) << error;
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  // 12 days of January, 28 of February but the 10th, 10 of March; and the header.
  EXPECT_EQ(lines, (12 + 27 + 10) * 288u + 1);
  EXPECT_TRUE(text.starts_with(CsvHeader() + "2026-01-20T00:00,"));
  EXPECT_NE(text.find("\n2026-03-10T23:55,"), std::string::npos);
  // A day without slots gives no rows at all, not rows with empty fields.
  EXPECT_EQ(text.find("\n2026-02-10T"), std::string::npos);
  // The range includes its last day and stops there.
  EXPECT_EQ(text.find("\n2026-03-11T"), std::string::npos);
}

TEST(ArchiveCsv, AnUnreadableArchiveIsTold) {
  TVectorArchive broken;
  broken.Fails = true;
  std::string error;
  TPeriodSummary summary;
  EXPECT_FALSE(WriteCsv(broken, {2026, 0}, {2026, 1}, [](const std::string&) {}, error));
  // The archive's own error text must reach the caller unchanged.
  EXPECT_EQ(error, "the archive cannot be read (test)");
  EXPECT_FALSE(ReadYearSummary(broken, 2026, summary, error));
}

TEST(ArchiveCalendar, DatesRefusedAndTaken) {
  // 2026 is no leap year; 2028, below, is one.
  EXPECT_FALSE(ParseIsoDate("2026-02-29"));
  EXPECT_TRUE(ParseIsoDate("2028-02-29"));
  EXPECT_FALSE(ParseIsoDate("2026-13-01"));
  EXPECT_FALSE(ParseIsoDate("2026-1-01"));
  EXPECT_FALSE(ParseIsoDate("2026-01-01x"));
  EXPECT_FALSE(ParseIsoMonth("2026-00"));
  EXPECT_FALSE(ParseIsoYear("26"));
  // Four characters long and readable as a signed number, yet refused: a year is four digits.
  EXPECT_FALSE(ParseIsoYear("+026"));
  const TArchiveDay d = ArchiveDayOf(*ParseIsoDate("2026-12-31"));
  // Day numbers count from 0, so the last day of a 365-day year is 364.
  EXPECT_EQ(d.DayNumber, 364);
  // Adding a day goes through the ordinal, which carries over the end of the year; adding to the
  // day number would not.
  EXPECT_EQ(IsoDateText(DateOf(DayOfOrdinal(DayOrdinal(d) + 1))), "2027-01-01");
}
}  // namespace
