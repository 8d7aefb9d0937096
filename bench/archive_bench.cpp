// SPDX-License-Identifier: GPL-3.0-or-later
// The archive with ten years of slots (about a million rows) in a real file: one slot
// written as the program writes it at a slot's end, a month and a year of slots read
// back, a year's summary the first time and asked again (from the months kept), and the
// file's size per year of data.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "weather/archive_store.h"
#include "weather/summary_cache.h"

namespace {
constexpr int16 FirstYear = 2016;
constexpr int16 Years = 10;
constexpr int16 DaysPerYear = 365;  // the leap days left out: the figures are per year all the same
constexpr int16 SlotsPerDay = 288;
constexpr int16 DaysPerMonth = 30;
constexpr std::int64_t FirstUtc = 1451606400;  // 2016-01-01 00:00 UTC
constexpr std::int64_t SecondsPerSlot = 300;

// A slot of every reading, with weather that changes through the day and the year.
TArchiveSlot SyntheticSlot(int16 year, int16 day, int16 slot) {
  TArchiveSlot s;
  s.Year = year;
  s.DayNumber = day;
  s.Slot = slot;
  s.UtcSeconds = FirstUtc + ((year - FirstYear) * DaysPerYear + day) * SlotsPerDay * SecondsPerSlot + slot * SecondsPerSlot;
  const auto v = [&](int base, int span, int step) {
    return static_cast<int16>(base + (day * 7 + slot * step) % span);
  };
  s.TempOutdoor = TArchiveStat{v(300, 500, 3), v(310, 500, 3), v(305, 500, 3)};
  s.TempIndoor = TArchiveStat{v(660, 40, 1), v(670, 40, 1), v(665, 40, 1)};
  s.Pressure = TArchiveStat{v(9900, 400, 1), v(9905, 400, 1), v(9902, 400, 1)};
  s.HumOutdoor = TArchiveStat{v(300, 600, 5), v(320, 600, 5), v(310, 600, 5)};
  s.HumIndoor = TArchiveStat{v(350, 100, 1), v(360, 100, 1), v(355, 100, 1)};
  s.WindSpeed = TArchiveStat{v(0, 50, 7), v(80, 200, 11), v(40, 100, 3)};
  s.GustSpeed = v(80, 200, 11);
  s.GustDir = v(0, 360, 13);
  s.WindDirAvg = v(0, 360, 9);
  s.RainCount = static_cast<int16>((day * 10 + slot / 24) % 30000);
  return s;
}

// The ten years, made once for every benchmark, in a directory of the system's
// temporary files that goes when the run ends.
struct TTenYears {
  std::filesystem::path Dir;
  std::string Path;
  std::unique_ptr<TArchiveStore> Store;
  double BuildSeconds = 0;

  TTenYears() {
    char pattern[] = "/tmp/skelvane-archive-bench-XXXXXX";
    Dir = mkdtemp(pattern);
    Path = (Dir / "skelvane.sdb").string();
    TArchiveFault fault = TArchiveFault::None;
    std::string error;
    Store = TArchiveStore::Open(Path, TArchiveAccess::ReadWrite, fault, error);
    if (!Store) {
      std::fprintf(stderr, "archive_bench: %s\n", error.c_str());
      std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<TArchiveSlot> day;
    for (int16 y = 0; y < Years; ++y)
      for (int16 d = 0; d < DaysPerYear; ++d) {
        day.clear();
        for (int16 s = 0; s < SlotsPerDay; ++s) day.push_back(SyntheticSlot(static_cast<int16>(FirstYear + y), d, s));
        if (Store->PutMany(day, error) != TArchiveFault::None) {
          std::fprintf(stderr, "archive_bench: %s\n", error.c_str());
          std::exit(1);
        }
      }
    BuildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ~TTenYears() {
    Store.reset();
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  // The file and its write-ahead log, in bytes.
  double Bytes() const {
    std::error_code ec;
    double bytes = static_cast<double>(std::filesystem::file_size(Path, ec));
    const auto wal = std::filesystem::file_size(Path + "-wal", ec);
    if (!ec) bytes += static_cast<double>(wal);
    return bytes;
  }
};

// The process's own resident memory (not the libraries' shared pages), in kB.
double AnonymousResidentKb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "RssAnon: %lf", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

TTenYears& TenYears() {
  static TTenYears archive;
  return archive;
}

// One slot after the ten years, in a transaction of its own, as at each slot's end.
void BM_ArchiveInsertSlot(benchmark::State& state) {
  TTenYears& a = TenYears();
  const int16 year = FirstYear + Years;
  int32 n = 0;
  std::string error;
  for (auto _ : state) {
    const auto slot = SyntheticSlot(static_cast<int16>(year + n / (DaysPerYear * SlotsPerDay)),
                                    static_cast<int16>(n / SlotsPerDay % DaysPerYear), static_cast<int16>(n % SlotsPerDay));
    if (a.Store->Put(slot, error) != TArchiveFault::None) state.SkipWithError(error.c_str());
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["rows"] = benchmark::Counter(static_cast<double>(Years) * DaysPerYear * SlotsPerDay + n);
}

// A span of slots read back, as the reports and the export read them.
void ReadSpan(benchmark::State& state, int16 days) {
  TTenYears& a = TenYears();
  const TArchiveDay from{FirstYear + Years / 2, 0};
  const TArchiveDay to{from.Year, static_cast<int16>(days - 1)};
  std::string error;
  size_t rows = 0;
  for (auto _ : state) {
    std::vector<TArchiveSlot> out;
    if (!a.Store->SlotsBetween(from, to, out, error)) state.SkipWithError(error.c_str());
    rows = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows));
  // With the slots read dropped: what SQLite keeps (its page cache) stays.
  state.counters["anon_resident_kB"] = benchmark::Counter(AnonymousResidentKb());
}

void BM_ArchiveMonthOfSlots(benchmark::State& state) { ReadSpan(state, DaysPerMonth); }
void BM_ArchiveYearOfSlots(benchmark::State& state) { ReadSpan(state, DaysPerYear); }

// A year's summary as the page's /history/YYYY.json asks it: with no month kept (the
// first request), with every month kept, and with one month written since.
enum class TYearAsked { First, Again, AfterASlot };
void YearSummary(benchmark::State& state, TYearAsked asked) {
  TTenYears& a = TenYears();
  const TPeriodName year{FirstYear + Years / 2, 0};
  TSummaryCache cache;
  TPeriodSummary out;
  std::string error;
  if (asked != TYearAsked::First && !cache.Read(*a.Store, year, out, error)) state.SkipWithError(error.c_str());
  for (auto _ : state) {
    if (asked == TYearAsked::First) cache = TSummaryCache();
    const int16 midJune = DaysPerMonth * 5 + DaysPerMonth / 2;
    if (asked == TYearAsked::AfterASlot) cache.Written({static_cast<int16>(year.Year), midJune});
    if (!cache.Read(*a.Store, year, out, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(out.Whole.Slots);
  }
  state.counters["slots"] = benchmark::Counter(static_cast<double>(out.Whole.Slots));
}
void BM_ArchiveYearSummaryFirst(benchmark::State& state) { YearSummary(state, TYearAsked::First); }
void BM_ArchiveYearSummaryAgain(benchmark::State& state) { YearSummary(state, TYearAsked::Again); }
void BM_ArchiveYearSummaryAfterASlot(benchmark::State& state) { YearSummary(state, TYearAsked::AfterASlot); }

// The file's size for the ten years, per year, and how long the ten years took to write.
void BM_ArchiveSizePerYear(benchmark::State& state) {
  TTenYears& a = TenYears();
  for (auto _ : state) benchmark::DoNotOptimize(a.Bytes());
  state.counters["MB_per_year"] = benchmark::Counter(a.Bytes() / Years / 1e6);
  state.counters["MB_total"] = benchmark::Counter(a.Bytes() / 1e6);
  state.counters["ten_years_written_s"] = benchmark::Counter(a.BuildSeconds);
}
}  // namespace

BENCHMARK(BM_ArchiveSizePerYear)->Iterations(1);
BENCHMARK(BM_ArchiveInsertSlot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveMonthOfSlots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveYearOfSlots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveYearSummaryFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveYearSummaryAgain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveYearSummaryAfterASlot)->Unit(benchmark::kMillisecond);
