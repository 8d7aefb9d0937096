// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window on the recording device context: a full paint, one UpdateSlot (the
// cost of a new record) and a Rescale, with the heap allocations made after the graph
// was constructed.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/alloc_count.h"
#include "platform/headless/headless.h"
#include "ui/graph_window.h"
#include "weather/day_series.h"

namespace {
// A graph of a full day of pressure in the 640 by 280 window of the graph dialog.
struct TDayGraph {
  TWindow Dialog{nullptr, "Barametric Pressure"};
  TStatSeries Series;
  std::unique_ptr<TGraphWindow> Graph;

  TDayGraph() {
    for (int16 slot = 0; slot < SlotsPerDay; ++slot)
      for (int16 k = 0; k < 20; ++k)
        Series.Add(slot, static_cast<int16>(10100 + (slot % 96) - (slot / 96) * 7 + k % 5));
    Dialog.Create();
    TD3WindowAttr a;
    a.W = 640;
    a.H = 280;
    a.Flags = 0x1F;
    a.ClassName = "WxGraph";
    Graph = std::make_unique<TGraphWindow>(&Dialog, "Graph", a, TGraphSource{&Series, 0, 10});
    Graph->Create();
    // The recorder's own log gets its room now, so that what is counted below is
    // what drawing the graph allocates.
    headless::DrawLog(*Graph).reserve(4096);
  }
};

void Report(benchmark::State& state, unsigned long allocations, size_t calls) {
  state.counters["allocs_total"] = benchmark::Counter(static_cast<double>(allocations));
  state.counters["allocs_per_call"] = benchmark::Counter(
      static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(calls));
}

void BM_GraphPaint(benchmark::State& state) {
  TDayGraph g;
  const unsigned long before = HeapAllocations();
  size_t calls = 0;
  for (auto _ : state) {
    headless::DrawLog(*g.Graph).clear();
    headless::Paint(*g.Graph);
    calls = headless::DrawLog(*g.Graph).size();
  }
  Report(state, HeapAllocations() - before, calls);
}
BENCHMARK(BM_GraphPaint)->Unit(benchmark::kMicrosecond);

// A new record in the current slot: a context fetched for the window, one bar and dot.
void BM_GraphUpdateSlot(benchmark::State& state) {
  TDayGraph g;
  g.Graph->UpdateSlot(200);
  const unsigned long before = HeapAllocations();
  size_t calls = 0;
  for (auto _ : state) {
    headless::DrawLog(*g.Graph).clear();
    g.Graph->UpdateSlot(200);
    calls = headless::DrawLog(*g.Graph).size();
  }
  Report(state, HeapAllocations() - before, calls);
}
BENCHMARK(BM_GraphUpdateSlot);

// After a change of day, and whenever a slot leaves the limits.
void BM_GraphRescale(benchmark::State& state) {
  TDayGraph g;
  const unsigned long before = HeapAllocations();
  for (auto _ : state) {
    g.Graph->Rescale();
    benchmark::DoNotOptimize(g.Graph->Top());
  }
  Report(state, HeapAllocations() - before, 0);
}
BENCHMARK(BM_GraphRescale);
}  // namespace
