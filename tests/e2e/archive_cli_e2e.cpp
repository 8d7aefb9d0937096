// SPDX-License-Identifier: GPL-3.0-or-later
// Both programs' --report and --export-csv over an archive written through the store:
// what they print is the report and the export of the same slots, and they touch
// nothing but the archive, which they only read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/pty.h"
#include "tests/support/vector_archive.h"
#include "weather/archive_calendar.h"
#include "weather/archive_csv.h"
#include "weather/archive_store.h"
#include "weather/archive_summary.h"
#include "weather/climate_report.h"

namespace {
const std::string Programs[] = {std::string(SKELVANE_BUILD_DIR) + "/skelvane",
                                std::string(SKELVANE_BUILD_DIR) + "/skelvaned"};
constexpr char Profile[] = "[Skelvane]\nCallsign=N0CALL-13\nLatitude=4903.50N\nLongitude=07201.75W\n";

struct TRun {
  int Status = -1;
  std::string Out, Err;
};

// The program in the current directory, without a display, its ports mapped nowhere.
TRun RunProgram(const std::string& program, const std::string& args) {
  const std::string command = "env -u DISPLAY " + program + " " + args + " >cli.out 2>cli.err";
  const int raw = std::system(command.c_str());
  TRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile("cli.out"), ReadFile("cli.err")};
  std::remove("cli.out");
  std::remove("cli.err");
  return r;
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

struct ArchiveCli : ::testing::Test {
  TScratchDir Dir;
  TVectorArchive Same;  // the slots written, read back the same way for the expected text
  void SetUp() override {
    MapAllComPortsAbsent();
    Write("SKELVANE.INI", Profile);
    for (const TArchiveSlot& s : synthetic::YearSlots())
      if (s.DayNumber < 90) Same.Slots.push_back(s);  // a quarter is enough: January to March
    TArchiveFault fault;
    std::string error;
    auto store = TArchiveStore::Open("skelvane.sdb", TArchiveAccess::ReadWrite, fault, error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(store->PutMany(Same.Slots, error), TArchiveFault::None) << error;
  }
};

TEST_F(ArchiveCli, ReportAndExportPrintTheArchive) {
  const TReportStation station{"N0CALL-13", "4903.50N 07201.75W"};
  TPeriodSummary month, year;
  std::string error, csv;
  ASSERT_TRUE(ReadMonthSummary(Same, 2026, 3, month, error));
  ASSERT_TRUE(ReadYearSummary(Same, 2026, year, error));
  ASSERT_TRUE(WriteCsv(Same, ArchiveDayOf({2026, 3, 13}), ArchiveDayOf({2026, 3, 14}),
                       [&](const std::string& part) { csv += part; }, error));
  struct stat before {};
  ASSERT_EQ(stat("SKELVANE.INI", &before), 0);
  const std::vector<std::string> namesBefore = Dir.Names();
  for (const std::string& program : Programs) {
    SCOPED_TRACE(program);
    const TRun m = RunProgram(program, "--report 2026-03");
    EXPECT_EQ(m.Status, 0) << m.Err;
    EXPECT_EQ(m.Err, "");
    EXPECT_EQ(m.Out, MonthReportText(month, station));
    EXPECT_NE(m.Out.find(" 14    32.0  34.0  00:00  30.0 00:00   33.0    0.0   1.20   5.0  38.0  15:20  W"),
              std::string::npos);
    const TRun y = RunProgram(program, "--report 2026");
    EXPECT_EQ(y.Status, 0) << y.Err;
    EXPECT_EQ(y.Out, YearReportText(year, station));
    const TRun e = RunProgram(program, "--export-csv 2026-03-13 2026-03-14");
    EXPECT_EQ(e.Status, 0) << e.Err;
    EXPECT_EQ(e.Out, csv);
  }
  // Nothing made or changed but the archive's: no lock, no day file, the profile as it was.
  struct stat after {};
  ASSERT_EQ(stat("SKELVANE.INI", &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadFile("SKELVANE.INI"), Profile);
  // SQLite's own side files of a WAL archive may stay beside it after a reader.
  std::vector<std::string> names = Dir.Names();
  std::erase_if(names, [](const std::string& n) { return n == "skelvane.sdb-shm" || n == "skelvane.sdb-wal"; });
  EXPECT_EQ(names, namesBefore);
}

TEST_F(ArchiveCli, BadArgumentsAndArchivesEndWithOneLine) {
  struct TCase {
    std::string Args;
    std::string Setup;  // the profile's extra line, or a file to put in place of the archive
    std::string Err;    // what stderr starts with, after the program's name
  };
  const std::vector<TCase> cases = {
      {"--report 2026-13", "", "--report takes a month (YYYY-MM) or a year (YYYY)\n"},
      {"--report", "", "--report takes a month (YYYY-MM) or a year (YYYY), and nothing else\n"},
      {"--report 2026 2027", "", "--report takes a month (YYYY-MM) or a year (YYYY), and nothing else\n"},
      {"--export-csv 2026-03-14", "", "--export-csv takes two dates, FROM TO (YYYY-MM-DD), and nothing else\n"},
      {"--export-csv 2026-03-14 2026-02-30", "", "--export-csv takes two dates, FROM TO (YYYY-MM-DD)\n"},
      {"--export-csv 2026-03-14 2026-03-13", "", "--export-csv: TO is before FROM\n"},
      {"--report 2026-03", "ArchiveFile=\n", "the archive is off (ArchiveFile is empty in "},
      {"--report 2026-03", "ArchiveFile=other.sdb\n", ""},  // missing: the store's line
  };
  for (const std::string& program : Programs) {
    const std::string name = program.substr(program.rfind('/') + 1);
    for (const TCase& c : cases) {
      SCOPED_TRACE(name + " " + c.Args + " " + c.Setup);
      Write("SKELVANE.INI", Profile + c.Setup);
      const TRun r = RunProgram(program, c.Args);
      EXPECT_EQ(r.Status, 1);
      EXPECT_EQ(r.Out, "");
      EXPECT_TRUE(r.Err.starts_with(name + ": " + c.Err)) << r.Err;
      EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    }
  }
  // A file that is no archive is told and left as it was.
  Write("SKELVANE.INI", Profile);
  Write("skelvane.sdb", "not a database, a note\n");
  const TRun r = RunProgram(Programs[1], "--report 2026");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
  EXPECT_EQ(ReadFile("skelvane.sdb"), "not a database, a note\n");
}
}  // namespace
