// SPDX-License-Identifier: GPL-3.0-or-later
// The archive through what an unattended station meets, one table of faults, each with
// the real skelvaned and the station simulator at a fast clock: a kill at any moment of
// a slot's write, a full file system, a file that is not our archive, a read-only one,
// one another program holds locked, one from a newer version. In each the feed keeps
// every record and SIGTERM ends the program within a second.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/mount.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/station_run.h"
#include "tests/support/pty.h"
#include "weather/archive_store.h"
#include "weather/day_import.h"

namespace {

std::string ServicePath() { return std::string(SKELVANE_BUILD_DIR) + "/skelvaned"; }

constexpr int SigtermBoundMs = 1000;
constexpr int KillRuns = 30;
constexpr int LongestKillDelayMs = 2500;
constexpr int RestartEveryRuns = 5;
constexpr int StartTimeoutMs = 20000;
// Station time at 600 times real time, a record every 50 ms: a slot ends every 0.5 s.
const std::vector<std::string> FastClock = {"--interval-ms", "50", "--speed", "600"};

// An SQL statement run on a database file through the library; the first column of each
// row as text. Empty with error set when it could not be run.
std::vector<std::string> Sql(const std::string& path, const std::string& sql, std::string* error = nullptr) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    if (error) *error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return rows;
  }
  sqlite3_busy_timeout(db, 5000);
  auto collect = [](void* out, int n, char** values, char**) {
    static_cast<std::vector<std::string>*>(out)->push_back(n > 0 && values[0] ? values[0] : "NULL");
    return 0;
  };
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), collect, &rows, &message) != SQLITE_OK && error)
    *error = message ? message : "failed";
  sqlite3_free(message);
  sqlite3_close(db);
  return rows;
}

// A tmpfs of its own, mounted for one test; skipped where the test may not mount.
class TSmallFs {
public:
  TSmallFs(const std::string& dir, const std::string& options) : Dir(dir) {
    std::filesystem::create_directories(dir);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0)
      Mounted = true;
    else
      Why = std::string("cannot mount a small file system here (") + std::strerror(errno) + ")";
  }
  ~TSmallFs() {
    if (Mounted) umount2(Dir.c_str(), MNT_DETACH);
  }
  bool Remount(unsigned long flags) {
    return mount("tmpfs", Dir.c_str(), "tmpfs", MS_REMOUNT | flags, nullptr) == 0;
  }
  bool Ok() const { return Mounted; }
  const std::string& Reason() const { return Why; }

private:
  std::string Dir;
  bool Mounted = false;
  std::string Why;
};

// An archive of this program with one slot in it, made through the store.
bool MakeArchive(const std::string& path) {
  TArchiveFault fault = TArchiveFault::None;
  std::string error;
  auto store = TArchiveStore::Open(path, TArchiveAccess::ReadWrite, fault, error);
  EXPECT_TRUE(store) << error;
  if (!store) return false;
  TArchiveSlot slot;
  slot.Year = 2026;
  slot.DayNumber = 0;
  slot.Slot = 100;
  slot.UtcSeconds = 1767258000;
  slot.Pressure = TArchiveStat{10120, 10130, 10125};
  EXPECT_EQ(store->Put(slot, error), TArchiveFault::None) << error;
  return true;
}

// Writes a file at path until its file system has no room left.
void FillUp(const std::string& path) {
  std::ofstream filler(path, std::ios::binary);
  const std::string block(4096, 'x');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
  }
}

struct ArchiveFaultsE2E;

// One row of the table. Prepare lays out the fault before the program starts and gives
// the ArchiveFile value, or empty with a reason to skip; During runs while the feed runs;
// Check looks at what is left once the program has ended.
struct TFaultRow {
  const char* Name;
  int Runs;
  bool Killed;  // the run ends by SIGKILL, not SIGTERM
  std::function<std::string(ArchiveFaultsE2E&, std::string& skip)> Prepare;
  std::function<void(ArchiveFaultsE2E&)> During;
  std::function<void(ArchiveFaultsE2E&)> Check;
};

void PrintTo(const TFaultRow& row, std::ostream* os) { *os << row.Name; }

struct ArchiveFaultsE2E : ::testing::TestWithParam<TFaultRow> {
  TScratchDir Dir;
  std::string Tz = ZoneWhereNowIs(9, 0);
  std::unique_ptr<TSmallFs> Fs;
  std::unique_ptr<TSimulator> Station;
  std::unique_ptr<TChild> Service;
  std::string Archive;     // as ArchiveFile names it
  std::string Before;      // the archive's bytes before the start, for the rows that keep it
  std::string DaySnapshot; // the day file just before a kill
  std::mt19937 Rng{20261226};
  int Run = 0;
  sqlite3* Holder = nullptr;  // another program's connection, holding the archive's write lock

  std::string StationLog() const { return Dir.Path() + "/station.log"; }
  std::string Err() const { return Dir.Path() + "/skelvaned.err"; }
  std::string Said() const { return ReadFile(Err()); }

  void TearDown() override {
    if (Service) Service->Stop(SIGKILL);
    if (Station) Station->Process().Stop(SIGTERM);
    Release();
  }
  void Release() {
    sqlite3_close(Holder);
    Holder = nullptr;
  }

  void Clean() {
    Service.reset();
    Station.reset();
    Release();
    for (const auto& e : std::filesystem::directory_iterator(Dir.Path()))
      if (!Fs || e.path() != SmallDir()) std::filesystem::remove_all(e.path());
  }
  std::string SmallDir() const { return Dir.Path() + "/small"; }
  // A small file system under the scratch directory; empty with the reason when it cannot be had.
  bool MountSmall(const std::string& options, std::string& skip) {
    Fs = std::make_unique<TSmallFs>(SmallDir(), options);
    if (!Fs->Ok()) skip = Fs->Reason();
    return Fs->Ok();
  }

  void Start() {
    std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << "[Skelvane]\nArchiveFile=" << Archive << "\n";
    const std::string ports = Dir.Path() + "/ports";
    std::vector<std::string> args = FastClock;
    args.insert(args.end(), {"--log", StationLog()});
    Station = std::make_unique<TSimulator>(StationSimPath(), args, "/tmp", std::map<std::string, std::string>{{"TZ", Tz}});
    ASSERT_FALSE(Station->Path().empty());
    std::ofstream(ports) << "COM1=" << Station->Path()
                         << "\nCOM2=/nonexistent/com2\nCOM3=/nonexistent/com3\nCOM4=/nonexistent/com4\n";
    for (int n = 1; n <= 4; ++n) unsetenv(("SKELVANE_COM" + std::to_string(n)).c_str());
    Service = std::make_unique<TChild>(std::vector<std::string>{ServicePath(), "--ports", ports},
                                       std::map<std::string, std::string>{{"TZ", Tz}}, Dir.Path(), "", Err());
  }

  // The name of today's day file once the program has saved it; empty when it did not.
  std::string FirstDayFile() {
    std::string name;
    WaitFor(StartTimeoutMs, [&] {
      for (const auto& e : std::filesystem::directory_iterator(Dir.Path()))
        if (e.path().extension() == ".SKV") name = e.path().string();
      return !name.empty();
    });
    return name;
  }

  // Waits until the program has finished this many more slots, as its day file shows.
  void RunSlots(int slots) {
    const std::string name = FirstDayFile();
    ASSERT_FALSE(name.empty()) << Said();
    const auto first = ParseDayFileSlots(ReadFile(name), {2026, 0}, {});
    const size_t start = first ? first->size() : 0;
    ASSERT_TRUE(WaitFor(StartTimeoutMs, [&] {
      auto now = ParseDayFileSlots(ReadFile(name), {2026, 0}, {});
      return now && now->size() >= start + static_cast<size_t>(slots);
    })) << Said();
  }

  // The station goes quiet; every record it sent is in the day file the program writes
  // at SIGTERM, and SIGTERM ends it at once.
  void EndWithEveryRecordKept() {
    Station->Process().Stop(SIGTERM);
    ASSERT_TRUE(WaitFor(10000, [&] { return Said().find("the weather station is gone") != std::string::npos; }))
        << Said();
    const auto asked = std::chrono::steady_clock::now();
    const int status = Service->Stop(SIGTERM, 5000);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    EXPECT_EQ(status, 0) << Said();
    EXPECT_LT(took.count(), SigtermBoundMs) << Said();
    Service.reset();
    const std::vector<std::string> sent = Lines(ReadFile(StationLog()));
    ASSERT_GT(sent.size(), 10u);
    int16 day = 0, year = 0;
    const std::string expected = ExpectedDay(std::vector<std::string>(sent.begin() + 1, sent.end()), day, year);
    EXPECT_EQ(ReadFile(Dir.Path() + "/" + DayFileName(year, day)), expected);
  }
};

// The program's lines that name the archive: one, with the reason.
void ExpectToldOnce(ArchiveFaultsE2E& t, const std::string& reason) {
  const std::string said = t.Said();
  std::vector<std::string> naming;
  for (const auto& line : Lines(said))
    if (line.find(t.Archive) != std::string::npos) naming.push_back(line);
  ASSERT_EQ(naming.size(), 1u) << said;
  EXPECT_NE(naming[0].find(reason), std::string::npos) << naming[0];
}

// The rows that refuse the file: told once, and it is byte for byte what it was.
void ExpectLeftAlone(ArchiveFaultsE2E& t, const std::string& reason) {
  ExpectToldOnce(t, reason);
  EXPECT_EQ(ReadFile(t.Archive), t.Before);
}

const TFaultRow Rows[] = {
    {"KilledDuringASlotsWrite", KillRuns, true,
     [](ArchiveFaultsE2E& t, std::string&) { return t.Dir.Path() + "/skelvane.sdb"; },
     [](ArchiveFaultsE2E& t) {
       const std::string name = t.FirstDayFile();
       ASSERT_FALSE(name.empty()) << t.Said();
       // Any moment: a random one each run, while slots end twice a second.
       const int afterMs = std::uniform_int_distribution<int>(0, LongestKillDelayMs)(t.Rng);
       WaitFor(afterMs, [] { return false; });
       t.DaySnapshot = ReadFile(name);
       ASSERT_EQ(t.Service->Stop(SIGKILL), 128 + SIGKILL);
     },
     [](ArchiveFaultsE2E& t) {
       std::string error;
       EXPECT_EQ(Sql(t.Archive, "PRAGMA integrity_check", &error), std::vector<std::string>{"ok"}) << error;
       const auto saved = ParseDayFileSlots(t.DaySnapshot, {2026, 0}, {});
       ASSERT_TRUE(saved && !saved->empty());
       std::set<std::string> archived;
       for (const auto& s : Sql(t.Archive, "SELECT slot FROM slot", &error)) archived.insert(s);
       ASSERT_TRUE(error.empty()) << error;
       // Every slot the day file held before the kill is in the archive, but the newest,
       // which may have been in its write.
       for (size_t i = 0; i + 1 < saved->size(); ++i)
         EXPECT_TRUE(archived.count(std::to_string((*saved)[i].Slot))) << "slot " << (*saved)[i].Slot;
       // The program started again takes the archive up without a word and writes on
       // (every few runs: a start costs seconds).
       if (t.Run % RestartEveryRuns != 0) return;
       const size_t rows = archived.size();
       t.Start();
       t.RunSlots(2);  // one more finished than the day file held

       EXPECT_EQ(t.Service->Stop(SIGTERM, SigtermBoundMs), 0) << t.Said();
       EXPECT_EQ(t.Said().find(t.Archive), std::string::npos) << t.Said();
       EXPECT_GT(Sql(t.Archive, "SELECT slot FROM slot").size(), rows);
     }},
    {"FullFileSystem", 1, false,
     [](ArchiveFaultsE2E& t, std::string& skip) -> std::string {
       // Filled once the archive is made. The day files are beside, on the disk of the
       // working directory, and go on.
       if (!t.MountSmall("size=64k", skip)) return "";
       return t.SmallDir() + "/skelvane.sdb";
     },
     [](ArchiveFaultsE2E& t) {
       ASSERT_TRUE(WaitFor(StartTimeoutMs, [&] { return std::filesystem::exists(t.Archive); })) << t.Said();
       FillUp(t.SmallDir() + "/filler");
       // The next slot fails to go in; more slots fail too, and are not told again.
       ASSERT_TRUE(WaitFor(StartTimeoutMs, [&] { return t.Said().find("full") != std::string::npos; })) << t.Said();
       t.RunSlots(6);
     },
     [](ArchiveFaultsE2E& t) { ExpectToldOnce(t, "full"); }},
    {"TextFileOfTheName", 1, false,
     [](ArchiveFaultsE2E& t, std::string&) {
       const std::string path = t.Dir.Path() + "/skelvane.sdb";
       std::ofstream(path, std::ios::binary) << "These are my notes.\nNot a database.\n";
       return path;
     },
     [](ArchiveFaultsE2E& t) { t.RunSlots(4); },
     [](ArchiveFaultsE2E& t) { ExpectLeftAlone(t, "not an SQLite database"); }},
    {"AnotherProgramsDatabase", 1, false,
     [](ArchiveFaultsE2E& t, std::string&) {
       const std::string path = t.Dir.Path() + "/skelvane.sdb";
       std::string error;
       Sql(path, "CREATE TABLE contacts(call TEXT, band TEXT); INSERT INTO contacts VALUES('N0CALL', '2m');", &error);
       EXPECT_TRUE(error.empty()) << error;
       return path;
     },
     [](ArchiveFaultsE2E& t) { t.RunSlots(4); },
     [](ArchiveFaultsE2E& t) { ExpectLeftAlone(t, "another program"); }},
    {"ReadOnlyFileSystem", 1, false,
     [](ArchiveFaultsE2E& t, std::string& skip) -> std::string {
       // Root writes a read-only file all the same: a file system mounted read-only stops it.
       if (!t.MountSmall("size=1m", skip)) return "";
       const std::string path = t.SmallDir() + "/skelvane.sdb";
       if (!MakeArchive(path)) return "";
       if (!t.Fs->Remount(MS_RDONLY)) skip = std::string("cannot remount read-only: ") + std::strerror(errno);
       return path;
     },
     [](ArchiveFaultsE2E& t) { t.RunSlots(4); },
     [](ArchiveFaultsE2E& t) { ExpectLeftAlone(t, "read-only"); }},
    {"LockedByAnotherProgram", 1, false,
     [](ArchiveFaultsE2E& t, std::string&) -> std::string {
       const std::string path = t.Dir.Path() + "/skelvane.sdb";
       if (!MakeArchive(path)) return "";
       // Another connection takes the write lock and keeps it for the whole run.
       EXPECT_EQ(sqlite3_open(path.c_str(), &t.Holder), SQLITE_OK);
       EXPECT_EQ(sqlite3_exec(t.Holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
           << sqlite3_errmsg(t.Holder);
       return path;
     },
     [](ArchiveFaultsE2E& t) { t.RunSlots(4); },
     [](ArchiveFaultsE2E& t) { ExpectLeftAlone(t, "locked by another program"); }},
    {"NewerSchema", 1, false,
     [](ArchiveFaultsE2E& t, std::string&) -> std::string {
       const std::string path = t.Dir.Path() + "/skelvane.sdb";
       if (!MakeArchive(path)) return "";
       std::string error;
       Sql(path, "PRAGMA user_version = 99; CREATE TABLE later_column(x)", &error);
       EXPECT_TRUE(error.empty()) << error;
       return path;
     },
     [](ArchiveFaultsE2E& t) { t.RunSlots(4); },
     [](ArchiveFaultsE2E& t) { ExpectLeftAlone(t, "newer"); }},
};

TEST_P(ArchiveFaultsE2E, FeedAndSigtermGoOn) {
  const TFaultRow& row = GetParam();
  for (Run = 0; Run < row.Runs; ++Run) {
    SCOPED_TRACE("run " + std::to_string(Run));
    Clean();
    std::string skip;
    Archive = row.Prepare(*this, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(Archive.empty());
    Before = ReadFile(Archive);
    Start();
    ASSERT_TRUE(Service->Running());
    row.During(*this);
    if (HasFatalFailure()) return;
    if (!row.Killed) EndWithEveryRecordKept();
    if (Station) Station->Process().Stop(SIGTERM);
    row.Check(*this);
    if (HasFailure()) {
      ADD_FAILURE() << "what the program said:\n" << Said();
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Archive, ArchiveFaultsE2E, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TFaultRow>& info) { return info.param.Name; });

}  // namespace
