// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's clock: its local time, as the clock check of the station needs it,
// and its UTC time, which stamps the standard reports.
#pragma once

struct TLocalTime {
  int Hour = 0;            // 0..23
  int YearsSince1900 = 0;  // e.g. 126 for 2026
  int YearDay = 0;         // 0 = 1 January
};

TLocalTime GetLocalTime();
// Tests fix the clock with a value; null returns to the real clock.
void SetLocalTimeOverride(const TLocalTime* fixed);

// The computer's clock in UTC, to the minute.
struct TUtcTime {
  int MonthDay = 1;  // 1..31
  int Hour = 0;      // 0..23
  int Minute = 0;    // 0..59
};

TUtcTime GetUtcTime();
// Tests fix the UTC clock with a value; null returns to the real clock.
void SetUtcTimeOverride(const TUtcTime* fixed);
