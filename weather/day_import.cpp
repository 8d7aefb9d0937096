// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/day_import.h"

#include <charconv>
#include <memory>

#include "weather/day_set.h"

namespace {
constexpr int16 YearsPerCentury = 100;
constexpr int16 DaysPerYear = 365;

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Keeps an empty cell from entering the archive as a reading: its stored numbers are passed on
// only when HasData says they mean something.
std::optional<TArchiveStat> StatOf(const TStatCell& cell) {
  if (!cell.HasData()) return std::nullopt;
  return TArchiveStat{cell.Min.Value, cell.Max.Value, cell.Avg.Value};
}
}  // namespace

std::optional<TArchiveDay> DayOfFileName(std::string_view name, int16 thisYear) {
  // "SET" + two digits of the year + three of the day number + ".SKV".
  constexpr std::string_view head = "SET";
  constexpr std::string_view tail = ".SKV";
  constexpr size_t yearDigits = 2;
  constexpr size_t dayDigits = 3;
  if (name.size() != head.size() + yearDigits + dayDigits + tail.size()) return std::nullopt;
  if (name.substr(0, head.size()) != head || name.substr(name.size() - tail.size()) != tail) return std::nullopt;
  const std::string_view digits = name.substr(head.size(), yearDigits + dayDigits);
  // Checked by hand because from_chars would take a minus sign and stop quietly at a letter. With
  // five digits assured, both conversions below succeed and their results need no test.
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  int yy = 0;
  int day = 0;
  std::from_chars(digits.data(), digits.data() + yearDigits, yy);
  std::from_chars(digits.data() + yearDigits, digits.data() + digits.size(), day);
  // Steps back from thisYear by the distance between the two-digit years. For thisYear 2026 and
  // "97": (26 - 97 + 100) % 100 = 29, giving 1997; for "26" the distance is 0, giving 2026. The
  // added 100 keeps the remainder from being negative.
  int year = thisYear - ((thisYear % YearsPerCentury - yy + YearsPerCentury) % YearsPerCentury);
  // Day numbers count from 0, so 364 is the last day of a common year and 365 passes only in a
  // leap year.
  if (day >= DaysPerYear + (LeapYear(year) ? 1 : 0)) return std::nullopt;
  return TArchiveDay{static_cast<int16>(year), static_cast<int16>(day)};
}

std::optional<std::vector<TArchiveSlot>> ParseDayFileSlots(std::string text, const TArchiveDay& day,
                                                           const TArchiveUnits& units) {
  const bool empty = text.empty();
  TTextIn in(std::move(text));
  auto set = std::make_unique<TDaySet>();  // some 25 KB: not on the stack
  int sections = 0;
  set->Read(in, &sections);
  // Text without a single tag is some other kind of file, while a tag followed by empty cells is a
  // valid day that gives no slots.
  if (sections == 0 && !empty) return std::nullopt;
  std::vector<TArchiveSlot> slots;
  for (int16 i = 0; i < SlotsPerDay; ++i) {
    TArchiveSlot s;
    // The date comes from the caller, since the sections of a day file hold cells only and Read
    // leaves the set's own day and year at 0.
    s.Year = day.Year;
    s.DayNumber = day.DayNumber;
    s.Slot = i;
    s.UtcSeconds = 0;
    s.Source = TArchiveSource::Imported;
    s.Pressure = StatOf(set->Pressure.Slots[i]);
    s.TempIndoor = StatOf(set->TempIndoor.Slots[i]);
    s.TempOutdoor = StatOf(set->TempOutdoor.Slots[i]);
    const TWindCell& wind = set->WindSpeed.Slots[i];
    s.WindSpeed = StatOf(wind);
    if (wind.HasData()) {
      s.GustSpeed = wind.Max.Value;
      s.GustDir = wind.DirAtMax.Value;
    }
    // Slots without data are left out, so the result may be shorter than SlotsPerDay and a
    // position in it is not a slot number; use Slot for that.
    if (!s.Pressure && !s.TempIndoor && !s.TempOutdoor && !s.WindSpeed) continue;
    s.TempUnit = units.Temp;
    s.SpeedUnit = units.Speed;
    s.PressureUnit = units.Pressure;
    slots.push_back(std::move(s));
  }
  return slots;
}
