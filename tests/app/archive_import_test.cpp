// SPDX-License-Identifier: GPL-3.0-or-later
// The import of the day files as the program drives it from its tick: told on standard
// error (once at the start, at each tenth, for each file skipped, at the end) and on the
// status line.
#include "app/archive_import.h"
#include "app/archive_link.h"
#include "tests/app/app_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/pty.h"
#include "weather/wxdata.h"

namespace {

constexpr int DayFiles = 20;

TEST(ArchiveImportRun, TellsItsProgressOnStderrAndTheStatusLine) {
  TScratchDir dir;
  const std::string golden = ReadFile(SKELVANE_TESTS_DIR "/weather/golden/cells-as-written.SKV");
  ASSERT_FALSE(golden.empty());
  for (int d = 0; d < DayFiles; ++d) {
    char name[16];
    std::snprintf(name, sizeof name, "SET25%03d.SKV", d + 100);
    std::ofstream(name, std::ios::binary) << golden;
  }
  std::ofstream("SET25099.SKV", std::ios::binary) << "not a day\n";
  std::vector<std::string> shown;
  TWxData wx;
  TArchiveFault fault = TArchiveFault::Other;
  std::string error;
  auto store = TArchiveStore::Open("skelvane.sdb", TArchiveAccess::ReadWrite, fault, error);
  ASSERT_TRUE(store) << error;

  TArchiveImportRun run(dir.Path(), wx, [&](const char* text) { shown.push_back(text); });
  testing::internal::CaptureStderr();
  int ticks = 0;
  while (run.Tick(*store) && ticks < 100) ++ticks;
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LT(ticks, 100);
  ASSERT_EQ(shown.size(), 22u);
  EXPECT_EQ(shown[0], "Importing day files into the archive: 1 of 21 day files.");
  EXPECT_EQ(shown[20], "Importing day files into the archive: 21 of 21 day files.");
  EXPECT_EQ(shown[21], "Day files imported into the archive.");
  EXPECT_NE(err.find("skelvane: the import of the day files: 21 day files to take into the archive, once\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("skelvane: SET25099.SKV: skipped by the import and left as it is: holds no section of a "
                     "day file\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("skelvane: the import of the day files: 21 of 21 day files done, 80 slots taken into the "
                     "archive, 1 files skipped\n"),
            std::string::npos)
      << err;
  // A line at each tenth but the last, which the closing line tells.
  size_t tenths = 0;
  for (size_t at = err.find(" day files imported\n"); at != std::string::npos;
       at = err.find(" day files imported\n", at + 1))
    ++tenths;
  EXPECT_EQ(tenths, 9u) << err;
  EXPECT_EQ(ReadFile("SET25099.SKV"), "not a day\n");
  std::vector<TArchiveSlot> rows;
  ASSERT_TRUE(store->SlotsBetween({2025, 0}, {2025, 364}, rows, error)) << error;
  EXPECT_EQ(rows.size(), 80u);
  EXPECT_FALSE(TDayFileImport::Needed(*store));
}

}  // namespace

namespace {

// The program itself: an archive made at the first finished slot takes in the day files
// beside it on the ticks that follow, never replacing the rows the program wrote, and a
// start after that imports nothing.
struct ArchiveImportAppTest : AppTest {};

TEST_F(ArchiveImportAppTest, TheFirstStartWithAnArchiveImportsTheDayFilesOnce) {
  const std::string golden = ReadFile(SKELVANE_TESTS_DIR "/weather/golden/cells-as-written.SKV");
  ASSERT_FALSE(golden.empty());
  std::ofstream("SET26098.SKV", std::ios::binary) << golden;
  std::ofstream("SET26099.SKV", std::ios::binary) << "a shack log\n";
  testing::internal::CaptureStderr();
  TTestPty& station = StationFound(10);
  std::string records;
  for (int m = 601; m < 611; ++m) records += Record(m) + "\r";  // slots 120 and 121 finished
  station.Send(records);
  Pump();
  for (int i = 0; i < 3; ++i) Tick();
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("skelvane: the import of the day files: 3 day files to take into the archive, once\n"),
            std::string::npos)
      << told;
  EXPECT_NE(told.find("skelvane: SET26099.SKV: skipped by the import and left as it is"), std::string::npos) << told;
  EXPECT_NE(told.find("skelvane: the import of the day files: 3 of 3 day files done"), std::string::npos) << told;
  EXPECT_EQ(ReadFile("SET26099.SKV"), "a shack log\n");

  std::string error;
  auto reader = OpenArchiveForReading(DefaultArchiveFile, error);
  ASSERT_TRUE(reader) << error;
  std::vector<TArchiveSlot> rows;
  ASSERT_TRUE(reader->SlotsBetween({2026, 98}, {2026, 100}, rows, error)) << error;
  std::vector<std::string> seen;
  for (const auto& r : rows)
    seen.push_back(std::to_string(r.DayNumber) + "/" + std::to_string(r.Slot) +
                   (r.Source == TArchiveSource::Live ? " live" : " imported"));
  // Today's slot 122, in progress, comes from today's day file until it is finished.
  EXPECT_EQ(seen, (std::vector<std::string>{"98/0 imported", "98/1 imported", "98/5 imported", "98/287 imported",
                                             "100/120 live", "100/121 live", "100/122 imported"}));
  reader.reset();

  Win.reset();
  FirstRecord = 1;
  testing::internal::CaptureStderr();
  StationFound(10);
  for (int i = 0; i < 3; ++i) Tick();
  told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(told.find("import"), std::string::npos) << told;
}

}  // namespace
