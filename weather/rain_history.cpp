// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/rain_history.h"

#include <algorithm>

namespace {
constexpr int16 SlotsPerHour = 60 / MinutesPerSlot;
// The count of the window's first slot may be missing when the records come further
// apart than a slot; the slot before it stands in, a few minutes more of window.
constexpr int16 ReferenceLagSlots = 1;
constexpr int32 MostRain = 32767;  // what an int16 figure holds
}  // namespace

void TRainHistory::Take(int16 slot, int16 count) {
  if (!SlotInDay(slot)) return;
  const int16 index = static_cast<int16>(SlotsPerDay + slot);
  if (Now > index) std::fill(Known + index + 1, Known + Slots, false);
  Count[index] = static_cast<uint16>(count);
  Known[index] = true;
  Now = index;
}

void TRainHistory::NewDay(bool followsYesterday) {
  std::fill(Known, Known + SlotsPerDay, false);
  if (followsYesterday) {
    std::copy(Count + SlotsPerDay, Count + Slots, Count);
    std::copy(Known + SlotsPerDay, Known + Slots, Known);
  }
  std::fill(Known + SlotsPerDay, Known + Slots, false);
  Now = -1;
}

// The rain from the count of the slot at index (or the one before it) to now.
int32 TRainHistory::RainSince(int index) const {
  int from = -1;
  for (int i = index; i >= 0 && i >= index - ReferenceLagSlots; --i)
    if (Known[i]) {
      from = i;
      break;
    }
  if (from < 0 || Now < 0 || from > Now) return UnknownRain;
  int32 rain = 0;
  uint16 last = Count[from];
  for (int i = from + 1; i <= Now; ++i) {
    if (!Known[i]) continue;
    rain += Count[i] >= last ? Count[i] - last : Count[i];
    last = Count[i];
  }
  return std::min(rain, MostRain);
}

TRainFigures TRainHistory::Figures() const {
  TRainFigures f;
  if (Now < 0) return f;
  f.LastHour = static_cast<int16>(RainSince(Now - SlotsPerHour));
  f.Last24Hours = static_cast<int16>(RainSince(Now - SlotsPerDay));
  f.SinceMidnight = static_cast<int16>(RainSince(SlotsPerDay - 1));
  return f;
}
