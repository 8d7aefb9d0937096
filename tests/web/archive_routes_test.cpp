// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's routes over a synthetic year: the summaries as JSON read by a real
// parser, the reports as the report text, the export's range bounds, refusals that
// echo nothing, and a 404 that says so while the archive is off.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/vector_archive.h"
#include "tests/web/json_query.h"
#include "tests/weather/wx_fixture.h"
#include "weather/archive_calendar.h"
#include "weather/archive_csv.h"
#include "weather/archive_summary.h"
#include "weather/climate_report.h"
#include "weather/summary_cache.h"
#include "web/router.h"
#include "web/station_view.h"

namespace {
// View holds plain pointers to Wx and Archive, both owned by the fixture. WxTest::SetUp has to run
// first because it creates Wx; a pointer taken before that would be null.
struct ArchiveRoutes : WxTest {
  TVectorArchive Archive;
  TStationView View;
  void SetUp() override {
    WxTest::SetUp();
    Archive.Slots = synthetic::YearSlots();
    View.Wx = Wx.get();
    View.Archive = &Archive;
    View.Station = {"N0CALL-13", "4903.50N 07201.75W"};
  }
  // Sends a request through Route with the View as it stands at that moment, so a test can change
  // View, Archive or Wx between two calls and see the effect.
  THttpReply Get(const std::string& path, std::map<std::string, std::string> args = {}) {
    THttpRequest r;
    r.Path = path;
    // The map is captured by value, so the function does not depend on Get's parameter. A key that
    // was not given reads as an empty string, which is how a missing argument reaches the route.
    r.Arg = [args](const std::string& key) {
      auto it = args.find(key);
      return it == args.end() ? std::string() : it->second;
    };
    return Route(r, View);
  }
};

TEST_F(ArchiveRoutes, MonthJsonHasEveryDayAndTheTotals) {
  const THttpReply r = Get("/history/2026-03.json");
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "application/json");
  EXPECT_EQ(JsonQuery(r.Body, "[d['year'], d['month'], len(d['parts']), d['units']]"),
            "[2026, 3, 31, {\"temp\": \"F\", \"speed\": \"mph\", \"pressure\": \"mbar\", \"rain\": \"in\"}]");
  // Parts count from 0, so 13 is the 14th. A full day has 24 * 12 = 288 slots of five minutes. The
  // mean of 32.0 lies 33 below the base of 65 F, hence 33.0 heating degree days and no cooling
  // ones.
  EXPECT_EQ(JsonQuery(r.Body, "d['parts'][13]"),
            "{\"slots\": 288, \"mean\": 32.0, \"high\": {\"value\": 34.0, \"date\": \"2026-03-14\", \"time\": "
            "\"00:00\"}, \"low\": {\"value\": 30.0, \"date\": \"2026-03-14\", \"time\": \"00:00\"}, "
            "\"heatingDegreeDays\": 33.0, \"coolingDegreeDays\": 0.0, \"rain\": 1.2, \"meanWind\": 5.0, \"gust\": "
            "{\"value\": 38.0, \"date\": \"2026-03-14\", \"time\": \"15:20\"}, \"gustDir\": 250, \"dominantDir\": "
            "\"W\", \"pressure\": 1013.0, \"humidity\": 65.0}");
  // The synthetic March warms by one degree a day, with a mean of 18 + day: 32 on the 14th. Its
  // degree days are therefore 47 - day, and over 31 days they add up to 31 * 47 - 496 = 961. The
  // coldest day is the 1st for the same reason.
  EXPECT_EQ(JsonQuery(r.Body, "[d['total']['heatingDegreeDays'], d['total']['rain'], d['total']['low']['date']]"),
            "[961.0, 1.2, \"2026-03-01\"]");
  // The day without slots: every value null.
  const THttpReply feb = Get("/history/2026-02.json");
  // Index 9 is 10 February. The day keeps its place in the list with a slot count of 0, and its
  // rain is null, not 0, so that a day without data cannot be taken for a dry one.
  EXPECT_EQ(JsonQuery(feb.Body, "[len(d['parts']), d['parts'][9]['slots'], d['parts'][9]['mean'], "
                                "d['parts'][9]['high'], d['parts'][9]['rain'], d['parts'][9]['dominantDir']]"),
            "[28, 0, null, null, null, null]");
}

TEST_F(ArchiveRoutes, YearJsonHasTwelveMonths) {
  const THttpReply r = Get("/history/2026.json");
  ASSERT_EQ(r.Status, 200) << r.Body;
  // Month 0 marks the summary of a whole year, whose parts are months and not days. The year's
  // rain of 1.23 is more than the 1.2 of 14 March, so the total has to take in other days too.
  EXPECT_EQ(JsonQuery(r.Body, "[d['month'], len(d['parts']), d['parts'][0]['low'], d['total']['rain'], "
                              "d['total']['gust']['date']]"),
            "[0, 12, {\"value\": -12.3, \"date\": \"2026-01-15\", \"time\": \"06:30\"}, 1.23, \"2026-03-14\"]");
}

TEST_F(ArchiveRoutes, WeekJsonIsTheSevenDaysEndingWithTheStationsDay) {
  Wx->Year.Value = 2026;
  // DayNumber counts from 0 within the year: 17 March is 31 + 28 + 16 = 75. The week then runs
  // from the 11th to the 17th, which puts the rain and the gust of the 14th in part 3.
  Wx->Date.Value = ArchiveDayOf({2026, 3, 17}).DayNumber;
  const THttpReply r = Get("/history/week.json");
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(JsonQuery(r.Body, "[d['from'], len(d['parts']), d['parts'][3]['rain'], d['total']['rain'], "
                              "d['total']['gust'], d['total']['low'], d['total']['high']['date']]"),
            "[\"2026-03-11\", 7, 1.2, 1.2, {\"value\": 38.0, \"date\": \"2026-03-14\", \"time\": \"15:20\"}, "
            "{\"value\": 27.0, \"date\": \"2026-03-11\", \"time\": \"00:00\"}, \"2026-03-17\"]");
  // Across the new year: the days of December before the archive's first are empty.
  Wx->Date.Value = ArchiveDayOf({2026, 1, 3}).DayNumber;
  // Seven days ending on 3 January begin on 28 December, so the first day falls in the year before
  // the station's. Four December days come out with 0 slots, followed by three full ones.
  EXPECT_EQ(JsonQuery(Get("/history/week.json").Body, "[d['from'], [p['slots'] for p in d['parts']]]"),
            "[\"2025-12-28\", [0, 0, 0, 0, 288, 288, 288]]");
  // Date still holds 3 January here, so the year of 0 is enough by itself to mean that no record
  // has come.
  Wx->Year.Value = 0;
  const THttpReply none = Get("/history/week.json");
  EXPECT_EQ(none.Status, 404);
  EXPECT_EQ(none.Body, "The station has sent no record yet\n");
}

TEST_F(ArchiveRoutes, ReportsAreTheClimatologicalSummaries) {
  TPeriodSummary month, year;
  std::string error;
  // The expected texts are built from the same archive by the summary and report functions
  // themselves. The test thus pins that the route hands their text on unchanged, not how the
  // report is laid out.
  ASSERT_TRUE(ReadMonthSummary(Archive, 2026, 3, month, error));
  ASSERT_TRUE(ReadYearSummary(Archive, 2026, year, error));
  const THttpReply m = Get("/report/2026-03.txt");
  EXPECT_EQ(m.Status, 200);
  EXPECT_EQ(m.ContentType, PlainType);
  EXPECT_EQ(m.Body, MonthReportText(month, View.Station));
  EXPECT_NE(m.Body.find("NAME: N0CALL-13"), std::string::npos);
  EXPECT_EQ(Get("/report/2026.txt").Body, YearReportText(year, View.Station));
}

TEST_F(ArchiveRoutes, AYearAskedAgainComesFromTheMonthsKept) {
  // Taken before a cache is attached, as the measure for the cached answers below.
  const std::string whole = Get("/history/2026.json").Body;
  TSummaryCache cache;
  View.Summaries = &cache;
  for (const char* path : {"/history/2026.json", "/report/2026.txt"}) {
    SCOPED_TRACE(path);
    const THttpReply first = Get(path);
    // The count is taken after the first request, which may still read months. The second must
    // then give the same body without a single read.
    const int reads = Archive.Reads;
    EXPECT_EQ(Get(path).Body, first.Body);
    EXPECT_EQ(Archive.Reads, reads);
  }
  EXPECT_EQ(Get("/history/2026.json").Body, whole);
  // The month written since is read again, the others not.
  cache.Written({2026, 72});
  // Day 72 lies in March, so that month alone has to be read again, at the cost of one read.
  const int reads = Archive.Reads;
  EXPECT_EQ(Get("/history/2026.json").Body, whole);
  EXPECT_EQ(Archive.Reads, reads + 1);
}

TEST_F(ArchiveRoutes, ExportGivesTheRangeAndBoundsIt) {
  const THttpReply r = Get("/export.csv", {{"from", "2026-03-14"}, {"to", "2026-03-15"}});
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_EQ(r.ContentType, "text/csv; charset=utf-8");
  EXPECT_TRUE(r.Body.starts_with(CsvHeader() + "2026-03-14T00:00,"));
  // Both end days belong to the range: two days of 288 rows and the header line make 577 line
  // ends.
  EXPECT_EQ(std::count(r.Body.begin(), r.Body.end(), '\n'), 2 * 288 + 1);
  // January's 31 days and 1 February are exactly the limit. The first refused case below ends one
  // day later, at 33.
  EXPECT_EQ(Get("/export.csv", {{"from", "2026-01-01"}, {"to", "2026-02-01"}}).Status, 200);  // 32 days
  struct TCase {
    std::map<std::string, std::string> Args;
    std::string Line;
  };
  // The cases cover a range too long, one reversed, a day that the calendar lacks, text that is no
  // date, and a missing from.
  const std::vector<TCase> refused = {
      {{{"from", "2026-01-01"}, {"to", "2026-02-02"}},
       "At most 32 days at once; export a longer range month by month, or with --export-csv\n"},
      {{{"from", "2026-03-15"}, {"to", "2026-03-14"}}, "to is before from\n"},
      {{{"from", "2026-02-30"}, {"to", "2026-03-01"}}, "from and to must be dates, YYYY-MM-DD\n"},
      {{{"from", "<script>"}, {"to", "2026-03-01"}}, "from and to must be dates, YYYY-MM-DD\n"},
      {{{"to", "2026-03-01"}}, "from and to must be dates, YYYY-MM-DD\n"},
  };
  for (const TCase& c : refused) {
    const THttpReply bad = Get("/export.csv", c.Args);
    EXPECT_EQ(bad.Status, 400);
    // The whole body is compared, so anything repeated from the request, such as the script tag,
    // would fail here.
    EXPECT_EQ(bad.Body, c.Line);
  }
}

TEST_F(ArchiveRoutes, BadDatesAre400AndEchoNothing) {
  // These have the form of a history or report path with its proper ending, and just the part
  // between is wrong, so the answer is 400. Months need two digits and years four, and a report of
  // a single day is not offered.
  for (const char* path : {"/history/2026-13.json", "/history/<b>x</b>.json", "/report/26.txt", "/report/2026-3.txt",
                           "/history/.json", "/report/2026-03-01.txt"}) {
    SCOPED_TRACE(path);
    const THttpReply r = Get(path);
    EXPECT_EQ(r.Status, 400);
    EXPECT_EQ(r.Body, "Not a month (YYYY-MM) nor a year (YYYY)\n");
  }
  // Here the path itself matches no route: the ending is missing, belongs to the other kind, or
  // something follows a known name. That is a 404, not a 400.
  for (const char* path : {"/history/", "/history/2026-03.csv", "/report/2026-03.json", "/export.csv/x", "/historyx"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Get(path).Status, 404);
  }
}

TEST_F(ArchiveRoutes, ArchiveOffIs404SayingSo) {
  View.Archive = nullptr;
  for (const char* path : {"/history", "/history/2026-03.json", "/history/2026.json", "/report/2026-03.txt",
                           "/report/2026.txt", "/export.csv"}) {
    SCOPED_TRACE(path);
    // Valid dates go along so that /export.csv cannot be refused for its arguments; its 404 then
    // comes from the missing archive.
    const THttpReply r = Get(path, {{"from", "2026-03-14"}, {"to", "2026-03-15"}});
    EXPECT_EQ(r.Status, 404);
    EXPECT_EQ(r.Body, "The archive is off (ArchiveFile is empty in the profile), refused, or holds no slot yet\n");
  }
}

TEST_F(ArchiveRoutes, AnUnreadableArchiveIsA500WithItsLine) {
  // The archive is there but its reading fails, so the status is 500 and not the 404 of an archive
  // that is off. The archive's own error line becomes the body, with a line end added.
  Archive.Fails = true;
  for (const char* path : {"/history/2026-03.json", "/report/2026.txt"}) {
    const THttpReply r = Get(path);
    EXPECT_EQ(r.Status, 500);
    EXPECT_EQ(r.Body, "the archive cannot be read (test)\n");
  }
}

TEST_F(ArchiveRoutes, HistoryPageOpensAtTheStationsMonth) {
  Wx->Year.Value = 2026;
  // Days count from 0: 72 - 31 - 28 = 13 days after 1 March.
  Wx->Date.Value = 72;  // 14 March
  const THttpReply r = Get("/history");
  ASSERT_EQ(r.Status, 200);
  EXPECT_EQ(r.ContentType, HtmlType);
  EXPECT_NE(r.Body.find("data-month=\"2026-03\""), std::string::npos);
  for (const char* id : {"id=\"month\"", "id=\"year\"", "id=\"month-table\"", "id=\"year-table\"", "id=\"show\""})
    EXPECT_NE(r.Body.find(id), std::string::npos) << id;
  // The station's page links to it, while the archive is on.
  EXPECT_NE(Get("/").Body.find("href=\"/history\""), std::string::npos);
  // Route sees the change at once, as View is passed with each request. The page in r was fetched
  // earlier and is still the one searched below.
  View.Archive = nullptr;
  EXPECT_EQ(Get("/").Body.find("href=\"/history\""), std::string::npos);
  // The page's script keeps to what old browsers have.
  EXPECT_EQ(r.Body.find("fetch("), std::string::npos);
  EXPECT_EQ(r.Body.find("=>"), std::string::npos);
  // Text set through innerHTML would be parsed as markup.
  EXPECT_EQ(r.Body.find("innerHTML"), std::string::npos);
}
}  // namespace
