// SPDX-License-Identifier: GPL-3.0-or-later
// The import of the day files as the program drives it from its tick: told on standard
// error (once at the start, at each tenth, for each file skipped, at the end) and on the
// status line, which gets its text back afterwards.
#include "app/archive_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/headless/headless.h"
#include "tests/support/files.h"
#include "tests/support/pty.h"
#include "ui/text_line.h"
#include "weather/wxdata.h"

namespace {

constexpr int DayFiles = 20;

TEST(ArchiveImportRun, TellsItsProgressAndGivesTheStatusLineBack) {
  headless::Reset();
  TScratchDir dir;
  const std::string golden = ReadFile(SKELVANE_TESTS_DIR "/weather/golden/cells-as-written.SKV");
  ASSERT_FALSE(golden.empty());
  for (int d = 0; d < DayFiles; ++d) {
    char name[16];
    std::snprintf(name, sizeof name, "SET25%03d.SKV", d + 100);
    std::ofstream(name, std::ios::binary) << golden;
  }
  std::ofstream("SET25099.SKV", std::ios::binary) << "not a day\n";
  TWindow parent(nullptr, "main");
  TD3WindowAttr attr;
  attr.W = 454;
  attr.H = 19;
  TTextLine status(&parent, "Status", attr);
  status.SetText("Found TNC.");
  TWxData wx;
  TArchiveFault fault = TArchiveFault::Other;
  std::string error;
  auto store = TArchiveStore::Open("skelvane.sdb", TArchiveAccess::ReadWrite, fault, error);
  ASSERT_TRUE(store) << error;

  TArchiveImportRun run(dir.Path(), wx, status);
  testing::internal::CaptureStderr();
  int ticks = 0;
  while (run.Tick(*store) && ticks < 100) ++ticks;
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LT(ticks, 100);
  EXPECT_EQ(std::string(status.GetText()), "Found TNC.");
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
