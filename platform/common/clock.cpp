// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <ctime>
#include <optional>

namespace {
// Supplies local and UTC time from the system clock unless an override is stored. Each getter
// looks in its own slot first, so fixing local time leaves UTC running, and the other way round.
// The slots are plain globals without a lock.
std::optional<TLocalTime> gFixed;
std::optional<TUtcTime> gFixedUtc;

std::tm Now(bool utc) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (utc)
    gmtime_r(&now, &tm);
  else
    localtime_r(&now, &tm);
  return tm;
}

template <typename T>
void Fix(std::optional<T>& slot, const T* fixed) {
  // The value is copied, so the caller's object may go away afterwards; null returns to the system
  // clock.
  if (fixed)
    slot = *fixed;
  else
    slot.reset();
}
}  // namespace

TLocalTime GetLocalTime() {
  if (gFixed) return *gFixed;
  const std::tm tm = Now(false);
  // tm_year counts from 1900 and tm_yday from 0, and both pass on unconverted: 1 January 2024
  // gives 124 and 0.
  return TLocalTime{tm.tm_hour, tm.tm_year, tm.tm_yday};
}

void SetLocalTimeOverride(const TLocalTime* fixed) { Fix(gFixed, fixed); }

TUtcTime GetUtcTime() {
  if (gFixedUtc) return *gFixedUtc;
  const std::tm tm = Now(true);
  return TUtcTime{tm.tm_mday, tm.tm_hour, tm.tm_min};
}

void SetUtcTimeOverride(const TUtcTime* fixed) { Fix(gFixedUtc, fixed); }
