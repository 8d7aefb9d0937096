#include "platform/clock.h"

#include <ctime>
#include <optional>

namespace {
std::optional<TLocalTime> gFixed;
std::optional<TUtcTime> gFixedUtc;
}

TLocalTime GetLocalTime() {
  if (gFixed) return *gFixed;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  TLocalTime t;
  t.Hour = tm.tm_hour;
  t.YearsSince1900 = tm.tm_year;
  t.YearDay = tm.tm_yday;
  return t;
}

void SetLocalTimeOverride(const TLocalTime* fixed) {
  if (fixed)
    gFixed = *fixed;
  else
    gFixed.reset();
}

TUtcTime GetUtcTime() {
  if (gFixedUtc) return *gFixedUtc;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  TUtcTime t;
  t.MonthDay = tm.tm_mday;
  t.Hour = tm.tm_hour;
  t.Minute = tm.tm_min;
  return t;
}

void SetUtcTimeOverride(const TUtcTime* fixed) {
  if (fixed)
    gFixedUtc = *fixed;
  else
    gFixedUtc.reset();
}
