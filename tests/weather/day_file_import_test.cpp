// SPDX-License-Identifier: GPL-3.0-or-later
// The import of a directory's day files into a real archive file: every day file once,
// a file that does not parse named and left as it was, a live row never replaced.
#include "weather/day_file_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/support/files.h"
#include "tests/support/pty.h"

namespace {

std::unique_ptr<TArchiveStore> Open() {
  TArchiveFault fault = TArchiveFault::Other;
  std::string error;
  auto store = TArchiveStore::Open("skelvane.sdb", TArchiveAccess::ReadWrite, fault, error);
  EXPECT_TRUE(store) << error;
  return store;
}

void Write(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

TEST(DayFileImport, ImportsEachDayFileOnceAndSkipsWhatDoesNotParse) {
  TScratchDir dir;
  const std::string golden = ReadFile(SKELVANE_TESTS_DIR "/weather/golden/cells-as-written.SKV");
  ASSERT_FALSE(golden.empty());
  Write("SET26004.SKV", golden);
  Write("SET26005.SKV", golden);
  Write("SET26006.SKV", "These are my notes.\n");
  Write("SETnotes.SKV", golden);
  Write("SET26007.SKV", "");  // a day without data
  std::filesystem::create_directory("SET26008.SKV");
  Write("WIND.TXT", golden);
  auto store = Open();
  ASSERT_TRUE(store);
  ASSERT_TRUE(TDayFileImport::Needed(*store));
  // A live row the program wrote before: the import must not replace it.
  TArchiveSlot live;
  live.Year = 2026;
  live.DayNumber = 4;
  live.Slot = 0;
  live.UtcSeconds = 1767600000;
  live.Pressure = TArchiveStat{9990, 9999, 9995};
  live.RainCount = 12;
  std::string error;
  ASSERT_EQ(store->Put(live, error), TArchiveFault::None) << error;

  TDayFileImport import(dir.Path(), {}, 2026);
  EXPECT_EQ(import.Total(), 6u);
  std::map<std::string, TImportStep> steps;
  for (int i = 0; i < 10 && !import.Done(); ++i) {
    TImportStep s = import.Next(*store);
    ASSERT_NE(s.Kind, TImportStepKind::Failed) << s.Reason;
    if (s.Kind != TImportStepKind::Finished) steps[s.File] = s;
  }
  ASSERT_TRUE(import.Done());
  const struct {
    const char* File;
    TImportStepKind Kind;
    size_t Slots;
    const char* Reason;
  } expected[] = {
      {"SET26004.SKV", TImportStepKind::Imported, 4, ""},
      {"SET26005.SKV", TImportStepKind::Imported, 4, ""},
      {"SET26006.SKV", TImportStepKind::Skipped, 0, "holds no section of a day file"},
      {"SET26007.SKV", TImportStepKind::Imported, 0, ""},
      {"SET26008.SKV", TImportStepKind::Skipped, 0, "not a regular file"},
      {"SETnotes.SKV", TImportStepKind::Skipped, 0, "not the name of a day file"},
  };
  ASSERT_EQ(steps.size(), std::size(expected));
  for (const auto& e : expected) {
    SCOPED_TRACE(e.File);
    ASSERT_TRUE(steps.count(e.File));
    EXPECT_EQ(steps[e.File].Kind, e.Kind);
    EXPECT_EQ(steps[e.File].Slots, e.Slots);
    EXPECT_EQ(steps[e.File].Reason, e.Reason);
  }
  EXPECT_EQ(ReadFile("SET26006.SKV"), "These are my notes.\n");

  std::vector<TArchiveSlot> rows;
  ASSERT_TRUE(store->SlotsBetween({2026, 0}, {2026, 365}, rows, error)) << error;
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].Source, TArchiveSource::Live);
  EXPECT_EQ(rows[0].Pressure->Max, 9999);
  EXPECT_EQ(rows[0].RainCount, 12);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].Source, TArchiveSource::Imported) << i;
  EXPECT_EQ(rows[4].DayNumber, 5);
  EXPECT_EQ(rows[4].Pressure->Avg, 10130);

  // Noted in the archive: the next start does not import again.
  store.reset();
  store = Open();
  ASSERT_TRUE(store);
  EXPECT_FALSE(TDayFileImport::Needed(*store));
}

// A file of the first schema, from before the archive kept notes, is brought up to date
// with its rows, and then imports.
TEST(DayFileImport, ArchiveOfTheFirstSchemaGetsItsNotes) {
  TScratchDir dir;
  {
    auto store = Open();
    ASSERT_TRUE(store);
  }
  TSqlResult result = TSqlResult::Ok;
  std::string error;
  auto db = OpenSqlDatabase("skelvane.sdb", TSqlOpenMode::ReadWrite, result, error);
  ASSERT_TRUE(db) << error;
  ASSERT_EQ(db->Exec("DROP TABLE meta; PRAGMA user_version = 1"), TSqlResult::Ok) << db->ErrorText();
  db.reset();
  auto store = Open();
  ASSERT_TRUE(store);
  EXPECT_TRUE(TDayFileImport::Needed(*store));
  ASSERT_EQ(store->SetMeta(TDayFileImport::DoneKey, "1", error), TArchiveFault::None) << error;
  EXPECT_FALSE(TDayFileImport::Needed(*store));
}

}  // namespace
