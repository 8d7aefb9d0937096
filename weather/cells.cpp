// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/cells.h"

namespace {
// -32768 marks a cell without data, so a reading of that value (a field of 0x8000) would
// make its cell look empty: it would not be drawn and the day file would drop it. It is
// kept as the nearest value a cell can hold.
int16 Storable(int16 v) { return v == EmptyMax ? static_cast<int16>(EmptyMax + 1) : v; }
}  // namespace

void TStatCell::Clear() {
  Max.Value = EmptyMax;
  Min.Value = EmptyMin;
  Avg.Value = EmptyAvg;
  Count = 0;
  Sum = 0;
}

void TStatCell::Average() { Avg.Value = static_cast<int16>(Sum / Count); }

void TStatCell::Take(int16 value) {
  const int16 v = Storable(value);
  if (Max.Value < v) Max.Value = v;
  if (Min.Value > v) Min.Value = v;
  Sum = WrapAdd(Sum, v);
  Count += 1;
  Average();
}

void TWindCell::Clear() {
  TStatCell::Clear();
  DirAtMax.Value = 0;
}

void TWindCell::Take(int16 value, int16 dir) {
  const int16 speed = Storable(value);
  if (Max.Value < speed) {
    Max.Value = speed;
    DirAtMax.Value = dir;
  }
  if (Min.Value > speed) Min.Value = speed;
  Sum = WrapAdd(Sum, speed);
  Count += 1;
  Average();
}
