// SPDX-License-Identifier: GPL-3.0-or-later
// Ingest on arbitrary record sequences: any field values, minutes and day numbers,
// lines that are no records, and any computer clock at the first record.
//
// Input: hour, years since 1900 and day of the year of the computer clock (one byte
// each), then records. A record is a kind byte and ten 16-bit fields; the kind's low
// two bits say how the line is made: 0 a record with the minute and day number brought
// into the day and the year, 1 a record with the raw fields, 2 the fields with one
// character replaced, 3 raw text up to a NUL byte instead of a record.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "tests/fuzz/support/day_checks.h"
#include "tests/fuzz/support/fuzz_check.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/scratch_dir.h"
#include "tools/sim/logger_line.h"
#include "weather/wxdata.h"

namespace {

std::string RecordLine(TFuzzInput& in, uint8_t kind) {
  TLoggerFields f;
  for (uint16_t& v : f) v = in.U16();
  if ((kind & 3) == 3) return std::string(in.Until('\0'));
  if ((kind & 3) == 0) {
    f[9] = static_cast<uint16_t>(f[9] % 1440);
    f[8] = static_cast<uint16_t>(f[8] % 366);
  }
  std::string s = LoggerLine(f);
  if ((kind & 3) == 2) s[2 + (kind >> 2) % 40] = static_cast<char>(f[0] & 0xFF);
  return s;
}

bool SameCells(const TDaySet& a, const TDaySet& b) {
  auto same = [](const auto& x, const auto& y) {
    for (int i = 0; i < SlotsPerDay; ++i)
      if (!daycheck::SameKept(x.Slots[i], y.Slots[i]) || x.Slots[i].Count != y.Slots[i].Count ||
          x.Slots[i].Sum != y.Slots[i].Sum)
        return false;
    return daycheck::SameKept(x.DayCell, y.DayCell) && x.DayCell.Count == y.DayCell.Count &&
           x.DayCell.Sum == y.DayCell.Sum;
  };
  return same(a.Pressure, b.Pressure) && same(a.TempIndoor, b.TempIndoor) && same(a.TempOutdoor, b.TempOutdoor) &&
         same(a.WindSpeed, b.WindSpeed) && a.DayNumber == b.DayNumber && a.Year == b.Year;
}

// Within one day of ingest (nothing loaded), the day cell summarises its slots, and
// no average leaves its cell's range (the sums of a fuzz input never wrap).
template <class S>
void Summarises(const S& s) {
  int32 count = 0, sum = 0;
  int16 max = EmptyMax, min = EmptyMin;
  for (const auto& c : s.Slots) {
    if (!c.HasData()) continue;
    FUZZ_CHECK(c.Min.Value <= c.Avg.Value && c.Avg.Value <= c.Max.Value, "a slot's average lies in its range");
    count += c.Count;
    sum += c.Sum;
    if (c.Max.Value > max) max = c.Max.Value;
    if (c.Min.Value < min) min = c.Min.Value;
  }
  FUZZ_CHECK(s.DayCell.Count == count && s.DayCell.Sum == sum, "the day cell counts every value of the day");
  FUZZ_CHECK(s.DayCell.Max.Value == max && s.DayCell.Min.Value == min, "the day cell has the day's extremes");
}

void CheckDay(const TDaySet& d) {
  daycheck::Set(d);
  Summarises(d.Pressure);
  Summarises(d.TempIndoor);
  Summarises(d.TempOutdoor);
  Summarises(d.WindSpeed);
}

// After each record: the cells it went into, and the day cells.
void CheckSlot(const TDaySet& d, int16 slot) {
  for (const TStatSeries* s : {&d.Pressure, &d.TempIndoor, &d.TempOutdoor}) {
    daycheck::Cell(s->Slots[slot]);
    daycheck::Cell(s->DayCell);
  }
  daycheck::WindCell(d.WindSpeed.Slots[slot]);
  daycheck::WindCell(d.WindSpeed.DayCell);
}

// The gust is the highest slot maximum of the current and the previous slot (the last
// slot of yesterday just after midnight), never below 0.
void CheckGust(const TWxData& wx) {
  const int16 slot = wx.LastSlot;
  int16 gust = 0;
  auto consider = [&gust](int16 m) {
    if (m > gust) gust = m;
  };
  consider(wx.Today.WindSpeed.GetMax(slot));
  if (slot >= 1) consider(wx.Today.WindSpeed.GetMax(static_cast<int16>(slot - 1)));
  if (slot == 0 && wx.Yesterday.WindSpeed.DayCell.HasData())
    consider(wx.Yesterday.WindSpeed.GetMax(SlotsPerDay - 1));
  FUZZ_CHECK(wx.GustS.Value == gust, "the gust is the highest wind of the current and the previous slot");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchDir();
  TFuzzInput in(data, size);
  TLocalTime clock{in.Byte() % 24, 70 + in.Byte() % 130, in.Byte() % 366};
  SetLocalTimeOverride(&clock);
  FirstRecord = 1;
  auto wx = std::make_unique<TWxData>();
  auto before = std::make_unique<TDaySet>();
  auto beforeYesterday = std::make_unique<TDaySet>();
  int taken = 0;
  while (!in.Empty()) {
    const uint8_t kind = in.Byte();
    const std::string line = RecordLine(in, kind);
    before->CopyFrom(wx->Today);
    beforeYesterday->CopyFrom(wx->Yesterday);
    const int16 lastSlot = wx->LastSlot;
    const int16 time = wx->Time.Value;
    const TIngestResult result = wx->Ingest(line.c_str()).Result;
    FUZZ_CHECK(result == TIngestResult::NotTaken || result == TIngestResult::Taken || result == TIngestResult::NewDay,
               "Ingest answers not taken, taken or a new day");
    if (result == TIngestResult::NotTaken) {
      FUZZ_CHECK(SameCells(*before, wx->Today) && SameCells(*beforeYesterday, wx->Yesterday),
                 "a record not taken changes no cell");
      FUZZ_CHECK(wx->LastSlot == lastSlot && wx->Time.Value == time, "a record not taken changes no slot");
      continue;
    }
    ++taken;
    FUZZ_CHECK(wx->Time.Value >= 0 && wx->Time.Value < 1440, "a taken minute lies in the day");
    FUZZ_CHECK(wx->LastSlot == wx->Time.Value / 5 && SlotInDay(wx->LastSlot), "the slot lies within 0..287");
    FUZZ_CHECK(wx->Today.Pressure.Slots[wx->LastSlot].HasData(), "the record entered its slot");
    if (result == TIngestResult::NewDay) {
      FUZZ_CHECK(SameCells(*before, wx->Yesterday), "at a new day yesterday holds the day that ended");
    }
    FUZZ_CHECK(wx->Today.DayNumber == wx->Date.Value && wx->Today.Year == wx->Year.Value,
               "today is the station's day of the year");
    FUZZ_CHECK(wx->Year.Leap == (wx->Year.Value % 4 == 0 ? 1 : 0) && wx->Date.Leap == wx->Year.Leap,
               "the leap flags follow the year");
    CheckSlot(wx->Today, wx->LastSlot);
    if (result == TIngestResult::NewDay) {
      CheckDay(wx->Today);
      CheckDay(wx->Yesterday);
    }
    CheckGust(*wx);
  }
  CheckDay(wx->Today);
  CheckDay(wx->Yesterday);
  if (taken > 0) {
    daycheck::RoundTrip(wx->Today);
    daycheck::RoundTrip(wx->Yesterday);
  }
  wx.reset();
  // The clock warning is posted to the loop: shown and forgotten here.
  headless::Pump(0);
  headless::Reset();
  return 0;
}
