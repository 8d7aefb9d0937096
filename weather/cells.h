// SPDX-License-Identifier: GPL-3.0-or-later
// Statistics of one five-minute slot or of a whole day.
#pragma once
#include "platform/types.h"
#include "weather/readings.h"

constexpr int16 EmptyMax = -32768;  // Max of a cell without data
constexpr int16 EmptyMin = 32767;
constexpr int16 EmptyAvg = 32767;

struct TStatCell {
  TReading Max{EmptyMax};
  TReading Min{EmptyMin};
  TReading Avg{EmptyAvg};
  int32 Count = 0;
  int32 Sum = 0;

  bool HasData() const { return Max.Value != EmptyMax; }
  void Clear();
  // Takes one value: extremes, sum, count and the truncated average.
  void Take(int16 v);
  // Avg from Sum and Count (Count must be above 0).
  void Average();
};

struct TWindCell : TStatCell {
  TReading DirAtMax{0};  // direction stored when Max was last raised

  void Clear();
  // Takes a speed with its direction; an equal later maximum keeps the earlier direction.
  void Take(int16 speed, int16 dir);
};

// 32-bit sums wrap like the fixed-point arithmetic they model instead of overflowing.
inline int32 WrapAdd(int32 a, int32 b) {
  return static_cast<int32>(static_cast<uint32>(a) + static_cast<uint32>(b));
}
