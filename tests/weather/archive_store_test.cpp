// SPDX-License-Identifier: GPL-3.0-or-later
// The archive over real files in a scratch directory: rows kept whole and keyed, the
// schema stamped, and every file that is not ours refused and left as it was.
#include "weather/archive_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "platform/sql_database.h"
#include "tests/support/files.h"
#include "tests/support/pty.h"

namespace {

// Writes slots through the archive store, reads them back through a reader, and uses a plain SQL
// connection to inspect the file or to prepare one the store has to refuse. The name is relative,
// so a TScratchDir is set up before anything touches the archive, and stores declared after it
// close before it goes. Refusal tests compare the file's bytes before and after the attempt.
// Scoped blocks and helpers close their connections on leaving, so the next step starts from a
// file nobody holds, except where a lock is the point.
constexpr char ArchiveName[] = "skelvane.sdb";

// Min, Max and Avg differ within each stat and some are negative, so swapped columns or a lost
// sign show up. Source is left at its default for the caller to set.
TArchiveSlot FullSlot(int16 year, int16 day, int16 slot) {
  TArchiveSlot s;
  s.Year = year;
  s.DayNumber = day;
  s.Slot = slot;
  // Follows the slot only, at 300 seconds each; year and day do not enter. Rows of different days
  // can therefore share a time, and tests must tell them apart by year, day and slot.
  s.UtcSeconds = 1767225600 + slot * 300;
  s.TempOutdoor = TArchiveStat{-52, -31, -40};
  s.TempIndoor = TArchiveStat{681, 690, 685};
  s.Pressure = TArchiveStat{10122, 10131, 10127};
  s.HumOutdoor = TArchiveStat{870, 910, 890};
  s.HumIndoor = TArchiveStat{400, 410, 405};
  s.WindSpeed = TArchiveStat{0, 223, 81};
  s.GustSpeed = 223;
  s.GustDir = 270;
  s.WindDirAvg = 265;
  s.RainCount = 1234;
  // Lies inside the slot's own five minutes: slot 143 gives 718, and the last slot, 287, gives
  // 1438.
  s.LastMinute = static_cast<int16>(slot * 5 + 3);
  s.TempUnit = 'C';
  s.SpeedUnit = "km/h";
  s.PressureUnit = "hPa";
  return s;
}

void ExpectSame(const TArchiveSlot& want, const TArchiveSlot& got) {
  // An empty stat becomes "-", so a missing value that comes back as 0/0/0 counts as a difference.
  auto stat = [](const std::optional<TArchiveStat>& s) {
    return s ? std::to_string(s->Min) + "/" + std::to_string(s->Max) + "/" + std::to_string(s->Avg) : "-";
  };
  auto one = [](const std::optional<int16>& v) { return v ? std::to_string(*v) : "-"; };
  EXPECT_EQ(want.Year, got.Year);
  EXPECT_EQ(want.DayNumber, got.DayNumber);
  EXPECT_EQ(want.Slot, got.Slot);
  EXPECT_EQ(want.UtcSeconds, got.UtcSeconds);
  EXPECT_EQ(want.Source, got.Source);
  EXPECT_EQ(stat(want.TempOutdoor), stat(got.TempOutdoor));
  EXPECT_EQ(stat(want.TempIndoor), stat(got.TempIndoor));
  EXPECT_EQ(stat(want.Pressure), stat(got.Pressure));
  EXPECT_EQ(stat(want.HumOutdoor), stat(got.HumOutdoor));
  EXPECT_EQ(stat(want.HumIndoor), stat(got.HumIndoor));
  EXPECT_EQ(stat(want.WindSpeed), stat(got.WindSpeed));
  EXPECT_EQ(one(want.GustSpeed), one(got.GustSpeed));
  EXPECT_EQ(one(want.GustDir), one(got.GustDir));
  EXPECT_EQ(one(want.WindDirAvg), one(got.WindDirAvg));
  EXPECT_EQ(one(want.RainCount), one(got.RainCount));
  EXPECT_EQ(one(want.LastMinute), one(got.LastMinute));
  EXPECT_EQ(want.TempUnit, got.TempUnit);
  EXPECT_EQ(want.SpeedUnit, got.SpeedUnit);
  EXPECT_EQ(want.PressureUnit, got.PressureUnit);
}

// The fault starts as Other, so a successful open has to set None itself. ASSERT macros cannot be
// used in a function that returns a value; callers must check the pointer before using it.
std::unique_ptr<TArchiveStore> OpenForWriting(const std::string& path = ArchiveName) {
  TArchiveFault fault = TArchiveFault::Other;
  std::string error;
  auto store = TArchiveStore::Open(path, TArchiveAccess::ReadWrite, fault, error);
  EXPECT_TRUE(store) << error;
  EXPECT_EQ(TArchiveFault::None, fault);
  return store;
}

// The store is closed on return, so the caller can lock the file or change its mode. A failed
// ASSERT leaves just this helper, and the calling test runs on.
void WriteOneSlot() {
  auto store = OpenForWriting();
  ASSERT_TRUE(store);
  std::string error;
  ASSERT_EQ(TArchiveFault::None, store->Put(FullSlot(2026, 1, 1), error)) << error;
}

// Days count from 0, so 365 is the last day of a leap year and the range takes in whatever the
// tests write. It works on an open store as well as on a reader.
std::vector<TArchiveSlot> All(const TArchiveReader& reader) {
  std::vector<TArchiveSlot> out;
  std::string error;
  EXPECT_TRUE(reader.SlotsBetween({0, 0}, {9999, 365}, out, error)) << error;
  return out;
}

// Goes past the store's own checks and creates the file if there is none. That allows both
// building files the store must refuse and looking at the stamps it wrote.
std::unique_ptr<TSqlDatabase> RawDatabase(const std::string& path) {
  TSqlResult result = TSqlResult::Other;
  std::string error;
  auto db = OpenSqlDatabase(path, TSqlOpenMode::ReadWriteCreate, result, error);
  EXPECT_TRUE(db) << error;
  return db;
}

// Returns the first column of the first row. A failure comes back as text, so the comparison in
// the test fails and shows the database's message.
std::string QueryText(TSqlDatabase& db, const std::string& sql) {
  auto stmt = db.Prepare(sql);
  if (!stmt || stmt->Step() != TSqlResult::Row) return "(failed: " + db.ErrorText() + ")";
  return stmt->ColumnText(0);
}

TEST(ArchiveStore, KeepsEveryFieldAndStampsTheSchema) {
  TScratchDir dir;
  TArchiveSlot full = FullSlot(2026, 358, 143);
  TArchiveSlot sparse;  // an imported slot: four series, the rest empty
  sparse.Year = 2026;
  sparse.DayNumber = 358;
  sparse.Slot = 144;
  sparse.Source = TArchiveSource::Imported;
  sparse.Pressure = TArchiveStat{10100, 10110, 10105};
  sparse.WindSpeed = TArchiveStat{5, 30, 12};
  {
    // The block closes the store before the reader opens, so the rows must come from the file and
    // not from the writer's memory.
    auto store = OpenForWriting();
    ASSERT_TRUE(store);
    std::string error;
    ASSERT_EQ(TArchiveFault::None, store->Put(full, error)) << error;
    ASSERT_EQ(TArchiveFault::None, store->Put(sparse, error)) << error;
  }
  std::string readError;
  auto reader = OpenArchiveForReading(ArchiveName, readError);
  ASSERT_TRUE(reader);
  const auto rows = All(*reader);
  ASSERT_EQ(2u, rows.size());
  ExpectSame(full, rows[0]);
  // Of the optional stats just Pressure and WindSpeed were set; the others have to come back
  // empty.
  ExpectSame(sparse, rows[1]);

  auto db = RawDatabase(ArchiveName);
  // Write-ahead mode is recorded in the database file, so a second connection reports it without
  // having set it.
  EXPECT_EQ("wal", QueryText(*db, "PRAGMA journal_mode"));
  EXPECT_EQ(std::to_string(0x536B6C76), QueryText(*db, "PRAGMA application_id"));
  EXPECT_EQ(std::to_string(TArchiveStore::SchemaVersion()), QueryText(*db, "PRAGMA user_version"));
  EXPECT_EQ("ok", QueryText(*db, "PRAGMA integrity_check"));
}

TEST(ArchiveStore, OneRowPerKeyAndALiveRowIsNeverReplacedByAnImport) {
  // The key is the same for all writes, and RainCount marks which of them survived: 1 for the
  // first, 2 for the second.
  auto with = [](TArchiveSource source, int16 rain) {
    TArchiveSlot s = FullSlot(2026, 10, 5);
    s.Source = source;
    s.RainCount = rain;
    return s;
  };
  constexpr auto Live = TArchiveSource::Live;
  constexpr auto Imported = TArchiveSource::Imported;
  struct {
    const char* Name;
    std::vector<TArchiveSlot> Writes;
    TArchiveSlot Kept;
  } cases[] = {
      {"a restart writes the slot again: the new row", {with(Live, 1), with(Live, 2)}, with(Live, 2)},
      {"a re-imported day: the new import", {with(Imported, 1), with(Imported, 2)}, with(Imported, 2)},
      {"an import over a live row: the live row", {with(Live, 1), with(Imported, 2)}, with(Live, 1)},
      {"a live row over an import: the live row", {with(Imported, 1), with(Live, 2)}, with(Live, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchDir dir;
    auto store = OpenForWriting();
    ASSERT_TRUE(store);
    for (const auto& w : c.Writes) {
      std::string error;
      // An import that loses to a live row is no failure: Put still reports None, and only the row
      // read back shows that it was passed over.
      ASSERT_EQ(TArchiveFault::None, store->Put(w, error)) << error;
    }
    const auto rows = All(*store);
    ASSERT_EQ(1u, rows.size());
    ExpectSame(c.Kept, rows[0]);
  }
}

TEST(ArchiveStore, PutManyAndTheRangeOfDays) {
  TScratchDir dir;
  auto store = OpenForWriting();
  ASSERT_TRUE(store);
  std::vector<TArchiveSlot> slots;
  // Written out of order, over a new year.
  for (auto [year, day, slot] : {std::tuple{2026, 1, 7}, {2025, 364, 287}, {2026, 0, 0}, {2025, 364, 3},
                                 {2026, 2, 0}, {2025, 363, 287}})
    slots.push_back(FullSlot(static_cast<int16>(year), static_cast<int16>(day), static_cast<int16>(slot)));
  std::string error;
  ASSERT_EQ(TArchiveFault::None, store->PutMany(slots, error)) << error;

  std::vector<TArchiveSlot> out;
  // Both end days are included. 2025/363/287 lies just before the range and 2026/2/0 just after
  // it. Year and day must be compared together: by day number alone, 364 to 1 would be an empty
  // range.
  ASSERT_TRUE(store->SlotsBetween({2025, 364}, {2026, 1}, out, error)) << error;
  std::vector<std::string> keys;
  for (const auto& s : out)
    keys.push_back(std::to_string(s.Year) + "/" + std::to_string(s.DayNumber) + "/" + std::to_string(s.Slot));
  // The order is by year, then day, then slot as a number, whatever the order of writing. Sorted
  // as text, 287 would come before 3.
  EXPECT_EQ((std::vector<std::string>{"2025/364/3", "2025/364/287", "2026/0/0", "2026/1/7"}), keys);
}

// What the file is before the program opens it.
struct TFileMaker {
  const char* Name;
  // Called once the case's scratch directory exists, since it writes to the relative archive name.
  std::function<void()> Make;
  TArchiveFault Fault;
  const char* Told;  // in the one line
};

// The connection closes on return, so the bytes the test saves afterwards are the finished file.
// The SQL may hold several statements, separated by semicolons.
void MakeOtherDatabase(const std::string& sql) {
  auto db = RawDatabase(ArchiveName);
  ASSERT_EQ(TSqlResult::Ok, db->Exec(sql)) << db->ErrorText();
}

TEST(ArchiveStore, AFileThatIsNotOursIsRefusedAndLeftAsItWas) {
  const TFileMaker cases[] = {
      {"a text file",
       [] { std::ofstream(ArchiveName) << "SETyyddd notes, not a database at all, but long enough to look at\n"; },
       TArchiveFault::NotADatabase, "not an SQLite database"},
      {"another program's tables", [] { MakeOtherDatabase("CREATE TABLE contacts (call TEXT)"); },
       TArchiveFault::Foreign, "another program"},
      {"another program's application id", [] { MakeOtherDatabase("PRAGMA application_id = 1234"); },
       TArchiveFault::Foreign, "another program"},
      {"a newer schema of ours",
       [] {
         // Carries the same application id as a real archive, so that the version check is what
         // refuses it and not the check for another program's file.
         MakeOtherDatabase("PRAGMA application_id = " + std::to_string(0x536B6C76) +
                           "; PRAGMA user_version = 99; CREATE TABLE slot (x)");
       },
       TArchiveFault::Newer, "newer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchDir dir;
    c.Make();
    const std::string before = ReadFile(ArchiveName);
    // Guards the comparison below: if Make had failed, an empty or absent file would match itself
    // and prove nothing.
    ASSERT_FALSE(before.empty());
    // The names are compared too, because SQLite can leave journal or write-ahead files beside a
    // database it opened, even when the main file keeps its bytes.
    const auto namesBefore = dir.Names();
    // Starts as None, the opposite of the helper for good archives, so the refusal has to report
    // its reason.
    TArchiveFault fault = TArchiveFault::None;
    std::string error;
    EXPECT_FALSE(TArchiveStore::Open(ArchiveName, TArchiveAccess::ReadWrite, fault, error));
    EXPECT_EQ(c.Fault, fault);
    EXPECT_NE(std::string::npos, error.find(ArchiveName)) << error;
    EXPECT_NE(std::string::npos, error.find(c.Told)) << error;
    EXPECT_EQ(std::string::npos, error.find('\n')) << error;
    EXPECT_EQ(before, ReadFile(ArchiveName));
    EXPECT_EQ(namesBefore, dir.Names());
    std::string readError;
    // The reader applies a refusal of its own and must explain it as well, again without changing
    // the file.
    EXPECT_FALSE(OpenArchiveForReading(ArchiveName, readError));
    EXPECT_FALSE(readError.empty());
    EXPECT_EQ(before, ReadFile(ArchiveName));
  }
}

TEST(ArchiveStore, AnArchiveAnotherProgramHoldsIsToldLockedAndLeftAsItWas) {
  TScratchDir dir;
  WriteOneSlot();
  auto holder = RawDatabase(ArchiveName);
  // Takes SQLite's write lock at once without changing anything. It is held until the connection
  // closes, so the holder has to live to the end of the test.
  ASSERT_EQ(TSqlResult::Ok, holder->Exec("BEGIN IMMEDIATE")) << holder->ErrorText();
  const std::string before = ReadFile(ArchiveName);
  TArchiveFault fault = TArchiveFault::None;
  std::string error;
  EXPECT_FALSE(TArchiveStore::Open(ArchiveName, TArchiveAccess::ReadWrite, fault, error));
  EXPECT_EQ(TArchiveFault::Locked, fault);
  EXPECT_NE(std::string::npos, error.find("locked")) << error;
  EXPECT_EQ(before, ReadFile(ArchiveName));
  // Reading goes on beside a writer.
  auto reader = OpenArchiveForReading(ArchiveName, error);
  ASSERT_TRUE(reader) << error;
  // In write-ahead mode a reader works from the last committed state, so the one row is visible
  // while the lock is still held.
  EXPECT_EQ(1u, All(*reader).size());
}

TEST(ArchiveStore, AReadOnlyArchiveIsRefusedForWriting) {
  // File modes do not stop root from writing, so the open would succeed and the test would fail
  // for the wrong reason.
  if (geteuid() == 0) GTEST_SKIP() << "root writes a read-only file";
  TScratchDir dir;
  WriteOneSlot();
  // Done after the helper has closed its store. Only the file loses write permission; the
  // directory keeps its own.
  ASSERT_EQ(0, chmod(ArchiveName, 0444));
  const std::string before = ReadFile(ArchiveName);
  TArchiveFault fault = TArchiveFault::None;
  std::string error;
  EXPECT_FALSE(TArchiveStore::Open(ArchiveName, TArchiveAccess::ReadWrite, fault, error));
  EXPECT_EQ(TArchiveFault::ReadOnly, fault);
  EXPECT_NE(std::string::npos, error.find("read-only")) << error;
  EXPECT_EQ(before, ReadFile(ArchiveName));
}

TEST(ArchiveStore, ReadingNeverMakesAFile) {
  TScratchDir dir;
  std::string error;
  EXPECT_FALSE(OpenArchiveForReading(ArchiveName, error));
  EXPECT_NE(std::string::npos, error.find(ArchiveName)) << error;
  // Opening a missing archive for reading has to fail without creating it, and without leaving any
  // side file behind.
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
