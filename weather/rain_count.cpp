// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/rain_count.h"

namespace {
// A fall whose rise through the top is at most this many hundredths (10 inches between
// two counts) is the wrap.
constexpr uint16 MostWrapRise = 1000;
}  // namespace

int32 RainRise(uint16 last, uint16 count) {
  const uint16 rise = static_cast<uint16>(count - last);
  if (count >= last || rise <= MostWrapRise) return rise;
  return count;  // a reset: it counts from 0
}
