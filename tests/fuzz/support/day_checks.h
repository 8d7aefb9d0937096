// SPDX-License-Identifier: GPL-3.0-or-later
// Invariants of the day statistics, shared by the fuzz targets that build or load days.
#pragma once
#include <string>

#include "tests/fuzz/support/fuzz_check.h"
#include "weather/day_set.h"
#include "weather/day_text.h"

namespace daycheck {

// An empty cell has exactly the empty values; a cell with data has Avg = Sum / Count
// truncated towards zero, in its low 16 bits.
inline void Cell(const TStatCell& c) {
  if (!c.HasData()) {
    FUZZ_CHECK(c.Min.Value == EmptyMin && c.Avg.Value == EmptyAvg && c.Count == 0 && c.Sum == 0,
               "an empty cell holds only the empty values");
    return;
  }
  FUZZ_CHECK(c.Count > 0, "a cell with data has a count");
  FUZZ_CHECK(c.Avg.Value == static_cast<int16>(c.Sum / c.Count), "Avg is Sum / Count truncated");
}

inline void WindCell(const TWindCell& c) {
  Cell(c);
  if (!c.HasData()) FUZZ_CHECK(c.DirAtMax.Value == 0, "an empty wind cell has direction 0");
}

template <class S, class Check>
void Series(const S& s, Check check) {
  for (const auto& c : s.Slots) check(c);
  check(s.DayCell);
}

inline void Set(const TDaySet& d) {
  Series(d.Pressure, Cell);
  Series(d.TempIndoor, Cell);
  Series(d.TempOutdoor, Cell);
  Series(d.WindSpeed, WindCell);
}

inline std::string Saved(const TDaySet& d) {
  TTextOut os;
  d.Write(os);
  FUZZ_CHECK(static_cast<bool>(os), "a day set writes without a stream error");
  return os.Str();
}

// The day a saved text loads as.
inline TDaySet Reloaded(const std::string& text) {
  TDaySet d;
  d.Clear();
  TTextIn is(text);
  d.Read(is);
  return d;
}

// What a day file keeps of a cell: Max, Min, Avg and, for the wind, DirAtMax.
template <class CellT>
bool SameKept(const CellT& a, const CellT& b) {
  if (a.Max.Value != b.Max.Value || a.Min.Value != b.Min.Value || a.Avg.Value != b.Avg.Value) return false;
  if constexpr (requires { a.DirAtMax; }) return a.DirAtMax.Value == b.DirAtMax.Value;
  return true;
}

// A saved day loads back equal: every slot keeps Max, Min, Avg (and DirAtMax) and
// counts as one reading; saving the loaded day and loading that again changes nothing.
inline void RoundTrip(const TDaySet& d) {
  const std::string first = Saved(d);
  TDaySet back;
  back.Clear();
  TTextIn is(first);
  int sections = 0;
  back.Read(is, &sections);
  FUZZ_CHECK(sections == 4, "a saved day has its four sections");
  Set(back);
  auto slots = [](const auto& a, const auto& b) {
    for (int i = 0; i < SlotsPerDay; ++i) {
      FUZZ_CHECK(SameKept(a.Slots[i], b.Slots[i]), "a saved slot loads back equal");
      if (b.Slots[i].HasData()) FUZZ_CHECK(b.Slots[i].Count == 1, "a loaded slot counts as one reading");
    }
    FUZZ_CHECK(a.DayCell.Max.Value == b.DayCell.Max.Value && a.DayCell.Min.Value == b.DayCell.Min.Value,
               "the day's extremes load back equal");
  };
  slots(d.Pressure, back.Pressure);
  slots(d.TempIndoor, back.TempIndoor);
  slots(d.TempOutdoor, back.TempOutdoor);
  slots(d.WindSpeed, back.WindSpeed);
  const std::string second = Saved(back);
  TDaySet again;
  again.Clear();
  TTextIn is2(second);
  again.Read(is2);
  FUZZ_CHECK(Saved(again) == second, "a loaded day saves and loads back unchanged");
}

}  // namespace daycheck
