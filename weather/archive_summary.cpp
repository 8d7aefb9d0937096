// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/archive_summary.h"

#include <algorithm>

#include "weather/archive_calendar.h"
#include "weather/day_series.h"
#include "weather/rain_count.h"

namespace {
// Turns five-minute slots into day summaries, and those into the summaries of months, years and
// runs of days. ReadDays fetches the slots in one read, DaySummaries adds each to its day and then
// closes the days, and Merge folds them into the period's whole. A year goes through SumYear,
// which asks for one month's whole at a time. Slots and parts must come in date order, because
// rain is a difference between successive counts and the earlier of two equal extremes is kept.
constexpr int16 FahrenheitBase = 650;  // tenths of a degree
constexpr int16 CelsiusBase = 183;
constexpr double DegreesPerPoint = 360.0 / CompassPoints;
constexpr const char* PointNames[CompassPoints] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                                   "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};

// The strict comparison keeps the first of equal values, so a high reached at 13:00 and again at
// 15:00 is reported at 13:00.
void TakeHigh(std::optional<TTimedValue>& high, const TTimedValue& v) {
  if (!high || v.Value > high->Value) high = v;
}
void TakeLow(std::optional<TTimedValue>& low, const TTimedValue& v) {
  if (!low || v.Value < low->Value) low = v;
}

void TakeUnits(TArchiveSummary& s, char temp, const std::string& speed, const std::string& pressure) {
  s.TempUnit = temp;
  s.SpeedUnit = speed;
  s.PressureUnit = pressure;
}

// An empty rain means the rise is unknown, which is not the same as a dry slot: RainSlots then
// stays put, and a report can tell "no rain" from "not known".
void Add(TArchiveSummary& s, const TArchiveSlot& slot, std::optional<int32> rain) {
  // Must come before the increment, as a count of 0 is what marks the first slot.
  if (s.Slots == 0) TakeUnits(s, slot.TempUnit, slot.SpeedUnit, slot.PressureUnit);
  ++s.Slots;
  const TArchiveDay day{slot.Year, slot.DayNumber};
  // Slot 169 of five minutes gives minute 845, which is 14:05.
  const int16 minute = static_cast<int16>(slot.Slot * MinutesPerSlot);
  if (slot.TempOutdoor) {
    TakeHigh(s.TempHigh, {slot.TempOutdoor->Max, day, minute});
    TakeLow(s.TempLow, {slot.TempOutdoor->Min, day, minute});
    s.Temp.Add(slot.TempOutdoor->Avg);
  }
  if (slot.Pressure) s.Pressure.Add(slot.Pressure->Avg);
  if (slot.HumOutdoor) s.Humidity.Add(slot.HumOutdoor->Avg);
  if (slot.WindSpeed) s.Wind.Add(slot.WindSpeed->Avg);
  // An imported slot has no gust of its own: the slot's highest wind stands in.
  const std::optional<int16> gust = slot.GustSpeed ? slot.GustSpeed
                                    : slot.WindSpeed ? std::optional<int16>(slot.WindSpeed->Max)
                                                     : std::nullopt;
  if (gust && (!s.Gust || *gust > s.Gust->Value)) {
    s.Gust = TTimedValue{*gust, day, minute};
    // Copied even when empty, so that a new highest gust without a direction does not keep the
    // direction of the gust it replaced.
    s.GustDir = slot.GustDir;
  }
  // A calm slot's direction is the vane's rest, not the wind's.
  const bool windy = !slot.WindSpeed || slot.WindSpeed->Avg > 0;
  if (slot.WindDirAvg && windy) ++s.DirectionVotes[CompassPointOf(*slot.WindDirAvg)];
  if (rain) {
    s.Rain += *rain;
    ++s.RainSlots;
  }
}

// Runs once per day, after its last slot, because the degree days need the finished mean. With a
// mean of 34.2 F, 650 - 342 gives 308 tenths of heating and 0 of cooling. A day without a
// temperature returns early and adds nothing to DaysWithMean.
void CloseDay(TArchiveSummary& s) {
  const std::optional<int16> mean = s.Temp.Mean();
  if (!mean) return;
  const int16 base = DegreeDayBase(s.TempUnit);
  s.HeatingDegreeDays = std::max(0, base - *mean);
  s.CoolingDegreeDays = std::max(0, *mean - base);
  s.DaysWithMean = 1;
}
}  // namespace

// The double remainder brings negative points into range too: -1 becomes 15, "NNW".
const char* CompassPointName(int point) { return PointNames[((point % CompassPoints) + CompassPoints) % CompassPoints]; }

// Each point covers 22.5 degrees centred on its direction, hence the half step added before
// dividing. 11 degrees is still N and 12 is NNE; 349 gives 360.25 / 22.5, cut to 16, which the
// last remainder turns back into 0, N.
int CompassPointOf(int16 degrees) {
  const int d = ((degrees % 360) + 360) % 360;
  return static_cast<int>((d + DegreesPerPoint / 2) / DegreesPerPoint) % CompassPoints;
}

std::optional<int16> TMeanSum::Mean() const {
  if (Count == 0) return std::nullopt;
  const std::int64_t half = Count / 2;
  // Integer division cuts towards zero, so half the count is added away from zero first: a sum of
  // 5 over 2 gives 3, and -5 over 2 gives -3.
  return static_cast<int16>(Sum >= 0 ? (Sum + half) / Count : (Sum - half) / Count);
}

std::optional<int> TArchiveSummary::DominantPoint() const {
  // max_element returns the first of equal maxima, so a tie goes to the point nearest N going
  // clockwise.
  const auto most = std::max_element(DirectionVotes.begin(), DirectionVotes.end());
  if (*most == 0) return std::nullopt;
  return static_cast<int>(most - DirectionVotes.begin());
}

void TArchiveSummary::Merge(const TArchiveSummary& part) {
  // An empty part still carries the default units; leaving here keeps them from being taken as the
  // period's.
  if (part.Slots == 0) return;
  if (Slots == 0) TakeUnits(*this, part.TempUnit, part.SpeedUnit, part.PressureUnit);
  Slots += part.Slots;
  if (part.TempHigh) TakeHigh(TempHigh, *part.TempHigh);
  if (part.TempLow) TakeLow(TempLow, *part.TempLow);
  // Sums and counts are merged, not means, so each slot weighs the same: a day with 10 readings
  // counts for less than one with 288.
  Temp.Merge(part.Temp);
  Wind.Merge(part.Wind);
  Pressure.Merge(part.Pressure);
  Humidity.Merge(part.Humidity);
  Rain += part.Rain;
  RainSlots += part.RainSlots;
  // Speed and direction move together, and an equal later gust leaves the earlier one in place.
  if (part.Gust && (!Gust || part.Gust->Value > Gust->Value)) {
    Gust = part.Gust;
    GustDir = part.GustDir;
  }
  for (int p = 0; p < CompassPoints; ++p) DirectionVotes[p] += part.DirectionVotes[p];
  HeatingDegreeDays += part.HeatingDegreeDays;
  CoolingDegreeDays += part.CoolingDegreeDays;
  DaysWithMean += part.DaysWithMean;
}

int16 DegreeDayBase(char tempUnit) { return tempUnit == 'C' ? CelsiusBase : FahrenheitBase; }

std::vector<TArchiveSummary> DaySummaries(const std::vector<TArchiveSlot>& slots, const TArchiveDay& first,
                                          int days) {
  std::vector<TArchiveSummary> out(static_cast<size_t>(std::max(days, 0)));
  const int32 firstOrdinal = DayOrdinal(first);
  // Kept across midnight, so the first slot of a day measures its rain from the last count of an
  // earlier day.
  std::optional<uint16> lastCount;
  for (const TArchiveSlot& slot : slots) {
    std::optional<int32> rain;
    if (slot.RainCount) {
      // Read as unsigned, so that counts above 32767 do not turn negative before RainRise compares
      // them.
      const uint16 count = static_cast<uint16>(*slot.RainCount);
      // The first count seen has nothing to rise from and gives no rain. A slot without a count
      // leaves lastCount alone: with counts 100, none, 104, the third slot gets the rise from 100
      // to 104.
      if (lastCount) rain = RainRise(*lastCount, count);
      lastCount = count;
    }
    const int32 index = DayOrdinal({slot.Year, slot.DayNumber}) - firstOrdinal;
    // Checked only after lastCount is updated, so slots of the day before (index -1) serve as the
    // start of the rain without being added to a day.
    if (index >= 0 && index < days) Add(out[static_cast<size_t>(index)], slot, rain);
  }
  for (TArchiveSummary& day : out) CloseDay(day);
  return out;
}

namespace {
// The days from first on into out's Parts and Whole; the day before is read too, for the
// rain of the first day's first slot.
bool ReadDays(const TArchiveReader& archive, const TArchiveDay& first, int days, TPeriodSummary& out,
              std::string& error) {
  // Both ends are included, hence the - 1: 31 days from the 1st end on the 31st.
  const TArchiveDay last = DayOfOrdinal(DayOrdinal(first) + days - 1);
  std::vector<TArchiveSlot> slots;
  if (!archive.SlotsBetween(DayOfOrdinal(DayOrdinal(first) - 1), last, slots, error)) return false;
  out.Parts = DaySummaries(slots, first, days);
  // Adds to whatever Whole holds, so callers hand in a freshly reset out.
  for (const TArchiveSummary& day : out.Parts) out.Whole.Merge(day);
  return true;
}
}  // namespace

bool ReadMonthSummary(const TArchiveReader& archive, int year, int month, TPeriodSummary& out, std::string& error) {
  out = TPeriodSummary{year, month, {}, {}};
  return ReadDays(archive, ArchiveDayOf({year, month, 1}), DaysInMonth(year, month), out, error);
}

bool ReadDaysSummary(const TArchiveReader& archive, const TArchiveDay& last, int days, TPeriodSummary& out,
                     std::string& error) {
  out = TPeriodSummary{last.Year, 0, {}, {}};
  // Seven days ending at ordinal 100 start at 94.
  return ReadDays(archive, DayOfOrdinal(DayOrdinal(last) - days + 1), days, out, error);
}

// Each month's read starts a day early, so rain across midnight at a month's end is counted in the
// new month.
bool ReadYearSummary(const TArchiveReader& archive, int year, TPeriodSummary& out, std::string& error) {
  return SumYear(
      year,
      [&](int month, TArchiveSummary& whole, std::string& reason) {
        TPeriodSummary m;
        if (!ReadMonthSummary(archive, year, month, m, reason)) return false;
        whole = m.Whole;
        return true;
      },
      out, error);
}

// Taking the months through a function lets a caller supply wholes it already has instead of
// reading slots. When it returns false, out holds just the months before that one and should not
// be shown.
bool SumYear(int year, const std::function<bool(int month, TArchiveSummary& whole, std::string& error)>& monthWhole,
             TPeriodSummary& out, std::string& error) {
  out = TPeriodSummary{year, 0, {}, {}};
  for (int month = 1; month <= MonthsPerYear; ++month) {
    TArchiveSummary whole;
    if (!monthWhole(month, whole, error)) return false;
    // A month without slots is pushed too, so that Parts[month - 1] is that month.
    out.Parts.push_back(whole);
    out.Whole.Merge(whole);
  }
  return true;
}

std::optional<TPeriodName> ParsePeriod(const std::string& text) {
  if (const std::optional<TCalendarDate> month = ParseIsoMonth(text)) return TPeriodName{month->Year, month->Month};
  if (const std::optional<int> year = ParseIsoYear(text)) return TPeriodName{*year, 0};
  return std::nullopt;
}

bool ReadPeriodSummary(const TArchiveReader& archive, const TPeriodName& period, TPeriodSummary& out,
                       std::string& error) {
  // Month 0 stands for the whole year, as ParsePeriod sets it.
  return period.Month ? ReadMonthSummary(archive, period.Year, period.Month, out, error)
                      : ReadYearSummary(archive, period.Year, out, error);
}
