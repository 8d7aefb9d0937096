// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/archive_calendar.h"

#include <chrono>
#include <cstdio>

namespace {
namespace chr = std::chrono;
// The years a date may name: four digits, and what an int16 year of the archive holds.
constexpr int FirstYear = 1000;
constexpr int LastYear = 9999;

// Converts without checking; the caller must supply a real date.
chr::year_month_day Ymd(const TCalendarDate& d) {
  return chr::year{d.Year} / chr::month{static_cast<unsigned>(d.Month)} / chr::day{static_cast<unsigned>(d.Day)};
}

// The length test comes first, so a short text gives false instead of a read past its end.
bool Digits(const std::string& text, size_t at, size_t count) {
  if (at + count > text.size()) return false;
  for (size_t i = at; i < at + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// Call only after Digits has passed: std::stoi throws on text that doesn't start with a number.
int Number(const std::string& text, size_t at, size_t count) { return std::stoi(text.substr(at, count)); }
}  // namespace

TCalendarDate DateOf(const TArchiveDay& day) {
  // Adding days to 1 January leaves leap years to the calendar: day number 59 is 1 March in 2026
  // but 29 February in 2028.
  const chr::year_month_day ymd{chr::sys_days{chr::year{day.Year} / chr::January / 1} + chr::days{day.DayNumber}};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// The inverse of DateOf: 25 December 2026 becomes day number 358, since 1 January counts as 0.
TArchiveDay ArchiveDayOf(const TCalendarDate& date) {
  const chr::sys_days first{chr::year{date.Year} / chr::January / 1};
  return {static_cast<int16>(date.Year), static_cast<int16>((chr::sys_days{Ymd(date)} - first).count())};
}

// The month must already be 1..12; ParseIsoDate gets it checked by ParseIsoMonth first.
int DaysInMonth(int year, int month) {
  const chr::year_month_day_last last{chr::year{year} / chr::month{static_cast<unsigned>(month)} / chr::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

int32 DayOrdinal(const TArchiveDay& day) {
  const chr::sys_days first{chr::year{day.Year} / chr::January / 1};
  // 1 January 2026 is 20454, and day number 365 of that year gives 20819, the same as day 0 of
  // 2027.
  return static_cast<int32>(first.time_since_epoch().count()) + day.DayNumber;
}

// Goes through a full date, so an ordinal past a year's end gets the next year and a day number
// restarted at 0.
TArchiveDay DayOfOrdinal(int32 ordinal) {
  const chr::year_month_day ymd{chr::sys_days{chr::days{ordinal}}};
  return ArchiveDayOf({static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                       static_cast<int>(static_cast<unsigned>(ymd.day()))});
}

std::optional<int> ParseIsoYear(const std::string& text) {
  if (text.size() != 4 || !Digits(text, 0, 4)) return std::nullopt;
  const int year = Number(text, 0, 4);
  if (year < FirstYear || year > LastYear) return std::nullopt;
  return year;
}

std::optional<TCalendarDate> ParseIsoMonth(const std::string& text) {
  // The size is tested before text[4] is read; the year's digits are left to ParseIsoYear.
  if (text.size() != 7 || text[4] != '-' || !Digits(text, 5, 2)) return std::nullopt;
  const std::optional<int> year = ParseIsoYear(text.substr(0, 4));
  const int month = Number(text, 5, 2);
  if (!year || month < 1 || month > MonthsPerYear) return std::nullopt;
  return TCalendarDate{*year, month, 1};
}

std::optional<TCalendarDate> ParseIsoDate(const std::string& text) {
  if (text.size() != 10 || text[7] != '-' || !Digits(text, 8, 2)) return std::nullopt;
  std::optional<TCalendarDate> date = ParseIsoMonth(text.substr(0, 7));
  if (!date) return std::nullopt;
  date->Day = Number(text, 8, 2);
  // The month's real length is the limit, so 2028-02-29 passes and 2026-02-29 is refused.
  if (date->Day < 1 || date->Day > DaysInMonth(date->Year, date->Month)) return std::nullopt;
  return date;
}

std::string IsoDateText(const TCalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.Year, date.Month, date.Day);
  return text;
}
