// SPDX-License-Identifier: GPL-3.0-or-later
// Summaries of archived slots for a day, a month and a year: the outdoor temperature's
// extremes with their times and its mean, the rain, the highest gust, the mean wind and
// its dominant direction, the mean pressure and humidity, heating and cooling degree
// days. A day's summary is built slot by slot; a month's and a year's are their days'
// merged. Values stay in the slots' own units and fixed point (tenths; rain in
// hundredths of an inch).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"
#include "weather/archive_slot.h"

// The dominant direction is the mode over the 16 points of the compass of the slots'
// vector-averaged directions, one vote per slot with wind: what a summary names is a
// point ("NW"), and a mode is not pulled to a direction the wind never had, as a vector
// mean of a day of west and east winds would be.
constexpr int CompassPoints = 16;
// "N", "NNE", ... "NNW"
const char* CompassPointName(int point);
// The point a direction in whole degrees falls in.
int CompassPointOf(int16 degrees);

// A reading's value at a moment: the slot's day and its first minute.
struct TTimedValue {
  int16 Value = 0;
  TArchiveDay Day;
  int16 Minute = 0;  // of the station's day
};

// The mean of values in tenths, summed so that summaries merge.
struct TMeanSum {
  std::int64_t Sum = 0;
  int32 Count = 0;
  void Add(int16 value) {
    Sum += value;
    ++Count;
  }
  void Merge(const TMeanSum& other) {
    Sum += other.Sum;
    Count += other.Count;
  }
  // Rounded half away from zero; empty without a value.
  std::optional<int16> Mean() const;
};

struct TArchiveSummary {
  int32 Slots = 0;
  std::optional<TTimedValue> TempHigh;  // outdoor, tenths
  std::optional<TTimedValue> TempLow;
  TMeanSum Temp;
  TMeanSum Wind;
  TMeanSum Pressure;
  TMeanSum Humidity;  // outdoor
  // Rain in hundredths of an inch, and how many slots the count was known for.
  int32 Rain = 0;
  int32 RainSlots = 0;
  std::optional<TTimedValue> Gust;  // tenths of the speed unit
  std::optional<int16> GustDir;     // whole degrees
  std::array<int32, CompassPoints> DirectionVotes{};
  // Degree days in tenths: for each day with a mean, base - mean (heating) or mean -
  // base (cooling) where that is above 0, summed over the days.
  int32 HeatingDegreeDays = 0;
  int32 CoolingDegreeDays = 0;
  int32 DaysWithMean = 0;
  // The units of the slots summed; those of the first slot.
  char TempUnit = 'F';
  std::string SpeedUnit = "mph";
  std::string PressureUnit = "mbar";

  // The point with the most votes (the first of equals), empty without wind.
  std::optional<int> DominantPoint() const;
  // Takes a finished day's summary (or a month's) into a longer period's.
  void Merge(const TArchiveSummary& part);
};

// The base of the degree days, tenths of a degree: 65 F, or 18.3 C where the slots are metric.
int16 DegreeDayBase(char tempUnit);

// The summaries of the `days` station days from `first` on, one each, from slots in
// order of date and slot. Slots before `first` only give the rain count the first day's
// rain starts from (read the day before too, so that its first slot's rain counts), and
// slots after the last day are left out. A slot's rain is the rise of the count since
// the slot before that had one (its 16-bit wrap and a station's reset as the rain
// history takes them); across a gap it is the rain the gap had, in the slot after it.
std::vector<TArchiveSummary> DaySummaries(const std::vector<TArchiveSlot>& slots, const TArchiveDay& first,
                                          int days);

// A month and its days, or a year and its months, as read from an archive.
struct TPeriodSummary {
  int Year = 0;
  int Month = 0;  // 1..12; 0 for a year
  TArchiveSummary Whole;
  std::vector<TArchiveSummary> Parts;  // the month's days, or the year's twelve months
};

// A month ("2026-03") or a year ("2026"), as the page and the command line name them.
struct TPeriodName {
  int Year = 0;
  int Month = 0;  // 1..12; 0 for the year
};
std::optional<TPeriodName> ParsePeriod(const std::string& text);

// False with a one-line reason when the archive cannot be read.
bool ReadPeriodSummary(const TArchiveReader& archive, const TPeriodName& period, TPeriodSummary& out,
                       std::string& error);
bool ReadMonthSummary(const TArchiveReader& archive, int year, int month, TPeriodSummary& out, std::string& error);
// The `days` station days that end with `last` (the page's last seven days): each day's
// summary in Parts and their whole; Year is last's, Month 0.
bool ReadDaysSummary(const TArchiveReader& archive, const TArchiveDay& last, int days, TPeriodSummary& out,
                     std::string& error);
// The year month by month, so that no more than a month of slots is held at once.
bool ReadYearSummary(const TArchiveReader& archive, int year, TPeriodSummary& out, std::string& error);
// A year from its months' wholes as monthWhole gives them (false with a reason stops it).
bool SumYear(int year, const std::function<bool(int month, TArchiveSummary& whole, std::string& error)>& monthWhole,
             TPeriodSummary& out, std::string& error);
