// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/summary_cache.h"

#include <algorithm>

#include "weather/archive_calendar.h"

namespace {
// Consecutive months get consecutive keys even across a year's end, which Written relies on: with
// twelve months, December 2023 is 24287 and January 2024 is 24288.
int KeyOf(int year, int month) { return year * MonthsPerYear + month - 1; }
}  // namespace

bool TSummaryCache::Read(const TArchiveReader& archive, const TPeriodName& period, TPeriodSummary& out,
                         std::string& error) {
  // A Month of 0 asks for the whole year. A single month is read from the archive even when kept,
  // since only its total is held here.
  if (period.Month) return Month(archive, period.Year, period.Month, out, error);
  return SumYear(
      period.Year,
      [&](int month, TArchiveSummary& whole, std::string& reason) {
        const auto kept = Kept.find(KeyOf(period.Year, month));
        if (kept != Kept.end()) {
          // Marks the month as just used, so Keep drops others first.
          kept->second.LastUse = ++Uses;
          whole = kept->second.Whole;
          return true;
        }
        TPeriodSummary read;
        if (!Month(archive, period.Year, month, read, reason)) return false;
        whole = read.Whole;
        return true;
      },
      out, error);
}

bool TSummaryCache::Month(const TArchiveReader& archive, int year, int month, TPeriodSummary& out,
                          std::string& error) {
  // Nothing is kept from a failed read, so the next request tries that month again.
  if (!ReadMonthSummary(archive, year, month, out, error)) return false;
  Keep(year, month, out.Whole);
  return true;
}

void TSummaryCache::Keep(int year, int month, const TArchiveSummary& whole) {
  const int key = KeyOf(year, month);
  // Room is made only for a new key; replacing a kept month does not grow the map. The month with
  // the lowest LastUse goes.
  if (!Kept.contains(key) && Kept.size() >= MostMonths)
    Kept.erase(std::min_element(Kept.begin(), Kept.end(), [](const auto& a, const auto& b) {
      return a.second.LastUse < b.second.LastUse;
    }));
  Kept[key] = TKept{whole, ++Uses};
}

bool TSummaryCache::ReadOneMonth(const TArchiveReader& archive, int year) {
  for (int month = 1; month <= MonthsPerYear; ++month) {
    if (Kept.contains(KeyOf(year, month))) continue;
    TPeriodSummary read;
    std::string error;
    // Returns after the first missing month whether or not its read succeeded, which limits a call
    // to one month's read.
    return Month(archive, year, month, read, error);
  }
  return false;
}

void TSummaryCache::Written(const TArchiveDay& day) {
  const TCalendarDate date = DateOf(day);
  const int key = KeyOf(date.Year, date.Month);
  Kept.erase(key);
  // For 31 December, key + 1 is January of the next year.
  if (date.Day == DaysInMonth(date.Year, date.Month)) Kept.erase(key + 1);
}
