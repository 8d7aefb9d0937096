// SPDX-License-Identifier: GPL-3.0-or-later
// A day file turned into the archive's slots: the four series it holds, the rest empty.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"
#include "weather/archive_slot.h"

// The units the station's readings, and so its day files, are in.
struct TArchiveUnits {
  char Temp = 'F';
  std::string Speed = "mph";
  std::string Pressure = "mbar";
};

// The day a day file's name stands for: "SET26004.SKV" is 5 January of the latest year
// ending in 26 that is not after thisYear. Empty for any other name, and for a day
// number the year does not have.
std::optional<TArchiveDay> DayOfFileName(std::string_view name, int16 thisYear);

// The slots of a day file's text that hold data in any of its series, in slot order,
// marked as imported. Empty when the text holds no section of a day file (an empty
// text is a day without data and gives no slot either, but parses).
std::optional<std::vector<TArchiveSlot>> ParseDayFileSlots(std::string text, const TArchiveDay& day,
                                                           const TArchiveUnits& units);
