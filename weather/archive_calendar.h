// SPDX-License-Identifier: GPL-3.0-or-later
// The station days of the archive on the calendar: a day number of a year (0 = 1 January)
// as a month and a day, and the days a month or a year spans.
#pragma once
#include <optional>
#include <string>

#include "platform/types.h"
#include "weather/archive_slot.h"

constexpr int MonthsPerYear = 12;

// A calendar date; Month 1..12, Day 1..31.
struct TCalendarDate {
  int Year = 0;
  int Month = 1;
  int Day = 1;
};

TCalendarDate DateOf(const TArchiveDay& day);
TArchiveDay ArchiveDayOf(const TCalendarDate& date);
int DaysInMonth(int year, int month);
// Days since 1970-01-01: orders days across years and counts the days between them.
int32 DayOrdinal(const TArchiveDay& day);
// The day of an ordinal.
TArchiveDay DayOfOrdinal(int32 ordinal);

// "2026-12-25", "2026-12", "2026": the dates the reports, the page and the command line
// take. Empty when the text is no such date (a month 13, a 30 February, a blank).
std::optional<TCalendarDate> ParseIsoDate(const std::string& text);
// Month in Month, Day = 1.
std::optional<TCalendarDate> ParseIsoMonth(const std::string& text);
std::optional<int> ParseIsoYear(const std::string& text);
// "2026-12-25"
std::string IsoDateText(const TCalendarDate& date);
