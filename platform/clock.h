// The computer's local time, as the clock check of the station needs it.
#pragma once

struct TLocalTime {
  int Hour = 0;            // 0..23
  int YearsSince1900 = 0;  // e.g. 126 for 2026
  int YearDay = 0;         // 0 = 1 January
};

TLocalTime GetLocalTime();
// Tests fix the clock with a value; null returns to the real clock.
void SetLocalTimeOverride(const TLocalTime* fixed);
