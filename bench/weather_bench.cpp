// SPDX-License-Identifier: GPL-3.0-or-later
// Ingest per record (time and heap allocations) and the day files of a full day.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "platform/clock.h"
#include "tools/sim/logger_line.h"
#include "weather/wxdata.h"

namespace {
// A day of station lines every five seconds, with weather that changes slowly.
std::vector<std::string> DayOfLines() {
  std::vector<std::string> lines;
  for (unsigned second = 0; second < 86400; second += 5) {
    unsigned minute = second / 60;
    auto raw = [](unsigned v) { return static_cast<uint16_t>(v); };
    lines.push_back(LoggerLine({raw((second / 7) % 400), raw((second / 11) % 256), raw(600 + minute % 200),
                                raw(minute / 60), raw(10100 + minute % 50), raw(680 + minute % 30),
                                raw(400 + minute % 300), raw(350 + minute % 100), 40, raw(minute)}));
  }
  return lines;
}

struct TWeather {
  std::unique_ptr<TWxData> Wx = std::make_unique<TWxData>();
};

void FillDay(TWxData& wx) {
  TLocalTime t;
  t.Hour = 0;
  t.YearsSince1900 = 126;
  t.YearDay = 40;
  SetLocalTimeOverride(&t);
  for (const auto& line : DayOfLines()) wx.Ingest(line.c_str());
}

void BM_Ingest(benchmark::State& state) {
  TWeather w;
  std::vector<std::string> lines = DayOfLines();
  FillDay(*w.Wx);  // also past the first record and its clock check
  size_t i = 0;
  unsigned long before = HeapAllocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.Wx->Ingest(lines[i].c_str()));
    if (++i == lines.size()) i = 0;  // a new day each time round
  }
  unsigned long allocations = HeapAllocations() - before;
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs_per_record"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["allocs_total"] = benchmark::Counter(static_cast<double>(allocations));
}
BENCHMARK(BM_Ingest);

void BM_SaveDay(benchmark::State& state) {
  TWeather w;
  FillDay(*w.Wx);
  for (auto _ : state) {
    if (!w.Wx->SaveDay(0)) state.SkipWithError("SaveDay failed");
  }
}
BENCHMARK(BM_SaveDay)->Unit(benchmark::kMicrosecond);

// The text alone, without the file and the flush to disk.
void BM_SaveDayTextOnly(benchmark::State& state) {
  TWeather w;
  FillDay(*w.Wx);
  for (auto _ : state) {
    TTextOut os;
    w.Wx->Today.Write(os);
    benchmark::DoNotOptimize(os.Str().size());
  }
}
BENCHMARK(BM_SaveDayTextOnly)->Unit(benchmark::kMicrosecond);

void BM_LoadDay(benchmark::State& state) {
  TWeather w;
  FillDay(*w.Wx);
  if (!w.Wx->SaveDay(0)) {
    state.SkipWithError("SaveDay failed");
    return;
  }
  for (auto _ : state) {
    if (!w.Wx->LoadDay(0)) state.SkipWithError("LoadDay failed");
  }
}
BENCHMARK(BM_LoadDay)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
  // The day files go to a scratch directory of their own.
  std::string dir = (std::filesystem::temp_directory_path() / "skelvane-bench-XXXXXX").string();
  if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) {
    std::perror("scratch directory");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
  std::filesystem::remove_all(dir, ec);
  return 0;
}
