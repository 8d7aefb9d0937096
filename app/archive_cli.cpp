// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/archive_cli.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/archive_link.h"
#include "app/climate_reports.h"
#include "aprs/aprs_config.h"
#include "weather/archive_calendar.h"
#include "weather/archive_csv.h"
#include "weather/archive_store.h"
#include "weather/archive_summary.h"
#include "weather/climate_report.h"

namespace {
// Turns one archive request on the command line into text on standard output and an exit status.
// RunArchiveCommand checks the arguments, finds the archive through the profile, opens it for
// reading and hands it to Report or Export. Failures go through Refuse, whose result is the exit
// status to return.
constexpr int Failed = 1;

int Refuse(const char* program, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", program, why.c_str());
  return Failed;
}

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int Report(const char* program, const TArchiveReader& archive, const TPeriodName& period, const std::string& profile) {
  TPeriodSummary summary;
  std::string error;
  // The summary is read whole before anything is printed, so a failed read leaves standard output
  // empty.
  if (!ReadPeriodSummary(archive, period, summary, error)) return Refuse(program, error);
  Print(PeriodReportText(summary, ProfileReportStation(profile)));
  return 0;
}

int Export(const char* program, const TArchiveReader& archive, const TCalendarDate& from, const TCalendarDate& to) {
  std::string error;
  if (!WriteCsv(archive, ArchiveDayOf(from), ArchiveDayOf(to), Print, error)) return Refuse(program, error);
  return 0;
}
}  // namespace

std::optional<int> RunArchiveCommand(int argc, char** argv, const char* program) {
  // The search covers all of argv, so an option out of place, as in "-x --report 2024-05", is
  // refused below instead of being passed over.
  int at = 1;
  while (at < argc && std::strcmp(argv[at], "--report") != 0 && std::strcmp(argv[at], "--export-csv") != 0) ++at;
  if (at == argc) return std::nullopt;
  const bool report = std::strcmp(argv[at], "--report") == 0;
  const int values = report ? 1 : 2;
  // The count takes in the program's name and the option: 3 for --report, 4 for --export-csv. Past
  // this check the values read from argv exist.
  if (argc != values + 2 || at != 1)
    return Refuse(program, report ? "--report takes a month (YYYY-MM) or a year (YYYY), and nothing else"
                                  : "--export-csv takes two dates, FROM TO (YYYY-MM-DD), and nothing else");
  std::optional<TCalendarDate> from, to;
  const std::optional<TPeriodName> period = report ? ParsePeriod(argv[2]) : std::nullopt;
  if (report && !period)
    return Refuse(program, "--report takes a month (YYYY-MM) or a year (YYYY)");
  if (!report) {
    from = ParseIsoDate(argv[2]);
    to = ParseIsoDate(argv[3]);
    if (!from || !to) return Refuse(program, "--export-csv takes two dates, FROM TO (YYYY-MM-DD)");
    // Equal dates pass and ask for a single day.
    if (DayOrdinal(ArchiveDayOf(*to)) < DayOrdinal(ArchiveDayOf(*from)))
      return Refuse(program, "--export-csv: TO is before FROM");
  }
  const std::string profile = ProfilePathIn("");
  const std::string path = ReadArchiveFile(profile);
  if (path.empty()) return Refuse(program, "the archive is off (ArchiveFile is empty in " + profile + ")");
  std::string error;
  const std::unique_ptr<TArchiveReader> archive = OpenArchiveForReading(path, error);
  if (!archive) return Refuse(program, error);
  const int status = report ? Report(program, *archive, *period, profile) : Export(program, *archive, *from, *to);
  // Output may still sit in stdio's buffer, so a full disk can first show here. A status already 1
  // has had its line and gets no second.
  if (std::fflush(stdout) != 0 && status == 0) return Refuse(program, "cannot write the standard output");
  return status;
}
