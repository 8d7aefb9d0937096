#include "platform/clock.h"

#include <ctime>
#include <optional>

namespace {
std::optional<TLocalTime> gFixed;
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
