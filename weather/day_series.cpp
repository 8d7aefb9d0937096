// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/day_series.h"

namespace {
// Stands in for slots outside the day. It is static because CellAt returns a reference, which must
// outlive the call.
const TStatCell EmptyStat;

template <class Cell, size_t N>
const TStatCell& CellAt(const Cell (&slots)[N], int16 slot) {
  return SlotInDay(slot) ? slots[slot] : EmptyStat;
}
}  // namespace

int16 TStatSeries::GetAvg(int16 slot) const { return CellAt(Slots, slot).Avg.Value; }
int16 TStatSeries::GetMax(int16 slot) const { return CellAt(Slots, slot).Max.Value; }
int16 TStatSeries::GetMin(int16 slot) const { return CellAt(Slots, slot).Min.Value; }

// Touches the slot's maximum alone; the average and the day cell stay as they were, unlike with
// Add.
void TStatSeries::RaiseMax(int16 slot, int16 value) {
  if (SlotInDay(slot) && Slots[slot].Max.Value < value) Slots[slot].Max.Value = value;
}

void TStatSeries::LowerMin(int16 slot, int16 value) {
  if (SlotInDay(slot) && Slots[slot].Min.Value > value) Slots[slot].Min.Value = value;
}

void TStatSeries::Add(int16 slot, int16 value) {
  if (!SlotInDay(slot)) return;
  Slots[slot].Take(value);
  DayCell.Take(value);
}

// The day cell goes with the slot, so clearing a single slot also drops what the other slots had
// added to the day. TDaySet::Clear calls this for each slot in turn.
void TStatSeries::ClearSlot(int16 slot) {
  if (!SlotInDay(slot)) return;
  Slots[slot].Clear();
  DayCell.Clear();
}

int16 TWindSeries::GetAvg(int16 slot) const { return CellAt(Slots, slot).Avg.Value; }
int16 TWindSeries::GetMax(int16 slot) const { return CellAt(Slots, slot).Max.Value; }
int16 TWindSeries::GetMin(int16 slot) const { return CellAt(Slots, slot).Min.Value; }

// A maximum belongs together with its direction in DirAtMax, and this call brings none; TakeWind
// supplies both. LowerMin can work as usual because no direction is tied to the minimum.
void TWindSeries::RaiseMax(int16, int16) {}

void TWindSeries::LowerMin(int16 slot, int16 value) {
  if (SlotInDay(slot) && Slots[slot].Min.Value > value) Slots[slot].Min.Value = value;
}

void TWindSeries::Add(int16, int16) {}

void TWindSeries::ClearSlot(int16 slot) {
  if (!SlotInDay(slot)) return;
  Slots[slot].Clear();
  DayCell.Clear();
}

void TWindSeries::TakeWind(int16 slot, int16 speed, int16 dir) {
  if (!SlotInDay(slot)) return;
  Slots[slot].Take(speed, dir);
  DayCell.Take(speed, dir);
}

// Outside the day the result is 0, the same number a real direction may have, so the caller can't
// tell the two apart from the result.
int16 TWindSeries::GetDirAtMax(int16 slot) const {
  return SlotInDay(slot) ? Slots[slot].DirAtMax.Value : 0;
}
