// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/archive_routes.h"

#include <optional>

#include "weather/archive_calendar.h"
#include "weather/archive_csv.h"
#include "weather/archive_summary.h"
#include "weather/climate_report.h"
#include "weather/summary_cache.h"
#include "weather/wxdata.h"
#include "web/archive_json.h"
#include "web/history_page.h"
#include "web/router.h"
#include "web/station_view.h"

namespace {
constexpr const char HistoryPath[] = "/history";
constexpr const char HistoryPrefix[] = "/history/";
constexpr const char JsonSuffix[] = ".json";
constexpr const char ReportPrefix[] = "/report/";
constexpr const char TextSuffix[] = ".txt";
constexpr const char ExportPath[] = "/export.csv";
constexpr const char WeekName[] = "week";  // /history/week.json
constexpr int DaysPerWeek = 7;

// The one-line plain text answer that the refusals and failures below share.
THttpReply Line(int status, const std::string& line) { return MakeReply(status, PlainType, line + "\n"); }

// The part of path between prefix and suffix, when path is made so.
std::optional<std::string> Between(const std::string& path, const std::string& prefix, const std::string& suffix) {
  // The length test keeps the unsigned subtraction below from wrapping when prefix and suffix
  // overlap in a short path. "/history/2026-03.json" gives 21 - 9 - 5 = 7 characters, "2026-03";
  // "/history/.json" gives an empty text, not nullopt.
  if (path.size() < prefix.size() + suffix.size() || !path.starts_with(prefix) || !path.ends_with(suffix))
    return std::nullopt;
  return path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
}

constexpr const char ArchiveOffLine[] =
    "The archive is off (ArchiveFile is empty in the profile), refused, or holds no slot yet";

// The month shown when the page opens: the station's, "2026-03"; empty before a record.
std::string StationMonth(const TWxData* wx) {
  // With an empty month the page's script falls back to the browser's current month.
  if (!wx || wx->Year.Value <= 0) return {};
  return IsoDateText(DateOf({wx->Year.Value, wx->Date.Value})).substr(0, 7);
}

// A month ("2026-03") or a year ("2026") summed up, as JSON or as the report.
THttpReply Period(const std::string& text, bool json, const TStationView& view) {
  const std::optional<TPeriodName> period = ParsePeriod(text);
  if (!period) return Line(HttpBadRequest, "Not a month (YYYY-MM) nor a year (YYYY)");
  TPeriodSummary summary;
  std::string error;
  // The cache is optional; either way the same summary and error are filled. Archive is
  // dereferenced without a test here, as in Week and Export, because ArchiveRoute has already
  // answered when it is null.
  const bool read = view.Summaries ? view.Summaries->Read(*view.Archive, *period, summary, error)
                                   : ReadPeriodSummary(*view.Archive, *period, summary, error);
  if (!read) return Line(HttpServerError, error);
  if (json) return MakeReply(HttpOk, JsonType, PeriodJson(summary));
  return MakeReply(HttpOk, PlainType, PeriodReportText(summary, view.Station));
}

// The last seven station days, ending with the station's day.
THttpReply Week(const TStationView& view) {
  if (!view.Wx || view.Wx->Year.Value <= 0) return Line(HttpNotFound, "The station has sent no record yet");
  const TArchiveDay last{view.Wx->Year.Value, view.Wx->Date.Value};
  TPeriodSummary summary;
  std::string error;
  if (!ReadDaysSummary(*view.Archive, last, DaysPerWeek, summary, error)) return Line(HttpServerError, error);
  // The first day is found by ordinal, so a week may cross New Year: the last day 2026-01-03 less
  // 7 plus 1 gives 2025-12-28.
  return MakeReply(HttpOk, JsonType, PeriodJson(summary, DayOfOrdinal(DayOrdinal(last) - DaysPerWeek + 1)));
}

THttpReply Export(const THttpRequest& request, const TStationView& view) {
  // A request without an argument lookup yields empty texts, which go through the same date check
  // as typed ones.
  auto arg = [&](const char* key) { return request.Arg ? request.Arg(key) : std::string(); };
  const std::optional<TCalendarDate> from = ParseIsoDate(arg("from"));
  const std::optional<TCalendarDate> to = ParseIsoDate(arg("to"));
  if (!from || !to) return Line(HttpBadRequest, "from and to must be dates, YYYY-MM-DD");
  const TArchiveDay first = ArchiveDayOf(*from), last = ArchiveDayOf(*to);
  // Both ends count: the same day twice is 1, and a last day before the first gives 0 or less.
  const int32 days = DayOrdinal(last) - DayOrdinal(first) + 1;
  if (days < 1) return Line(HttpBadRequest, "to is before from");
  if (days > ExportDaysMost)
    return Line(HttpBadRequest, "At most " + std::to_string(ExportDaysMost) +
                                    " days at once; export a longer range month by month, or with --export-csv");
  // The whole export is gathered before any reply is made, so a failure midway still answers with
  // an error and not with half a file. The day limit above bounds this string.
  std::string csv, error;
  if (!WriteCsv(*view.Archive, first, last, [&](const std::string& part) { csv += part; }, error))
    return Line(HttpServerError, error);
  return MakeReply(HttpOk, CsvType, std::move(csv));
}
}  // namespace

// Wider than what ArchiveRoute serves: "/history/x.txt" is claimed here by its prefix and gets
// NotFound there.
bool IsArchivePath(const std::string& path) {
  return path == HistoryPath || path.starts_with(HistoryPrefix) || path.starts_with(ReportPrefix) ||
         path == ExportPath;
}

THttpReply ArchiveRoute(const THttpRequest& request, const TStationView& view) {
  const std::string& path = request.Path;
  const std::optional<std::string> history = Between(path, HistoryPrefix, JsonSuffix);
  const std::optional<std::string> report = Between(path, ReportPrefix, TextSuffix);
  // Tested before the archive is, so a path that names nothing gets NotFound even while the
  // archive is off.
  if (path != HistoryPath && path != ExportPath && !history && !report)
    return NotFound();
  if (!view.Archive) return Line(HttpNotFound, ArchiveOffLine);
  if (path == HistoryPath) return MakeReply(HttpOk, HtmlType, HistoryPageHtml(StationMonth(view.Wx)));
  if (path == ExportPath) return Export(request, view);
  // Must come before Period, which would take "week" for a month or year and refuse it. An unset
  // history compares unequal, so report paths pass by.
  if (history == WeekName) return Week(view);
  // One of the two is set here, since the page and the export have returned; the prefixes differ,
  // so never both.
  return history ? Period(*history, true, view) : Period(*report, false, view);
}
