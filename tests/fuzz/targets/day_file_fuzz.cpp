// SPDX-License-Identifier: GPL-3.0-or-later
// The day-file reader on arbitrary file contents: whatever the file holds, the day
// loaded is consistent, and saving it and loading it back gives the same day.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "platform/headless/headless.h"
#include "tests/fuzz/support/day_checks.h"
#include "tests/fuzz/support/fuzz_check.h"
#include "tests/fuzz/support/scratch_dir.h"
#include "weather/day_file.h"
#include "weather/day_import.h"
#include "weather/wxdata.h"

namespace {

// Loaded slots count as one reading of their average; the day cell weighs each slot
// with data as 300 readings of its average.
template <class S>
void Loaded(const S& s) {
  int32 n = 0;
  for (const auto& c : s.Slots) {
    if (!c.HasData()) continue;
    FUZZ_CHECK(c.Count == 1 && c.Sum == c.Avg.Value, "a loaded slot is one reading of its average");
    if (c.Avg.Value != EmptyAvg) ++n;
  }
  if (n > 0) FUZZ_CHECK(s.DayCell.Count == 300 * n, "the loaded day cell counts 300 per slot");
}

// The import's reading of the same bytes: parsed exactly when the load found a day, and
// then a slot for each slot with data in any series, holding the cells the load holds.
void Imported(const std::string& bytes, const TDaySet& t, TDayFileState state) {
  const auto slots = ParseDayFileSlots(bytes, {2026, 0}, {});
  FUZZ_CHECK(slots.has_value() == (state == TDayFileState::Read), "the import parses what the load reads");
  if (!slots) return;
  size_t n = 0;
  for (int16 i = 0; i < SlotsPerDay; ++i) {
    const bool any = t.Pressure.Slots[i].HasData() || t.TempIndoor.Slots[i].HasData() ||
                     t.TempOutdoor.Slots[i].HasData() || t.WindSpeed.Slots[i].HasData();
    if (!any) continue;
    FUZZ_CHECK(n < slots->size() && (*slots)[n].Slot == i, "each slot with data is imported, in order");
    const TArchiveSlot& s = (*slots)[n++];
    FUZZ_CHECK(s.TempOutdoor.has_value() == t.TempOutdoor.Slots[i].HasData() &&
                   (!s.TempOutdoor || (s.TempOutdoor->Max == t.TempOutdoor.GetMax(i) &&
                                       s.TempOutdoor->Min == t.TempOutdoor.GetMin(i) &&
                                       s.TempOutdoor->Avg == t.TempOutdoor.GetAvg(i))),
               "the imported outdoor temperature is the loaded one");
    FUZZ_CHECK(s.GustSpeed.has_value() == t.WindSpeed.Slots[i].HasData() &&
                   (!s.GustSpeed || (*s.GustSpeed == t.WindSpeed.GetMax(i) && *s.GustDir == t.WindSpeed.GetDirAtMax(i))),
               "the imported gust is the loaded slot maximum with its direction");
  }
  FUZZ_CHECK(n == slots->size(), "no slot without data is imported");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchDir();
  const std::string name = DayFileName(0, 0);
  {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_CHECK(static_cast<bool>(f), "the scratch day file is written");
  }
  auto wx = std::make_unique<TWxData>();
  TDayFileState state = TDayFileState::Missing;
  const int16 ok = wx->LoadDay(0, &state);
  FUZZ_CHECK(ok == 1, "a regular file is read to its end");
  FUZZ_CHECK(state != TDayFileState::Missing, "a file that is there is not missing");
  const TDaySet& t = wx->Today;
  FUZZ_CHECK(t.Year == 0 && t.DayNumber == 0, "the day is never read from the file");
  daycheck::Set(t);
  Loaded(t.Pressure);
  Loaded(t.TempIndoor);
  Loaded(t.TempOutdoor);
  Loaded(t.WindSpeed);
  daycheck::RoundTrip(t);
  Imported(std::string(reinterpret_cast<const char*>(data), size), t, state);

  // The real save and load: the file written loads back as the same day.
  const std::string saved = daycheck::Saved(t);
  FUZZ_CHECK(wx->SaveDay(0) == 1, "the day saves");
  auto again = std::make_unique<TWxData>();
  TDayFileState state2 = TDayFileState::Missing;
  FUZZ_CHECK(again->LoadDay(0, &state2) == 1 && state2 == TDayFileState::Read, "a saved day loads");
  FUZZ_CHECK(daycheck::Saved(again->Today) == daycheck::Saved(daycheck::Reloaded(saved)),
             "the saved file loads as the day it was saved from");
  std::remove(name.c_str());
  headless::Reset();
  return 0;
}
