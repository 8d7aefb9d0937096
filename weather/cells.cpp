#include "weather/cells.h"

void TStatCell::Clear() {
  Max.Value = EmptyMax;
  Min.Value = EmptyMin;
  Avg.Value = EmptyAvg;
  Count = 0;
  Sum = 0;
}

void TStatCell::Average() { Avg.Value = static_cast<int16>(Sum / Count); }

void TStatCell::Take(int16 v) {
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

void TWindCell::Take(int16 speed, int16 dir) {
  if (Max.Value < speed) {
    Max.Value = speed;
    DirAtMax.Value = dir;
  }
  if (Min.Value > speed) Min.Value = speed;
  Sum = WrapAdd(Sum, speed);
  Count += 1;
  Average();
}
