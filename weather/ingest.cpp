// SPDX-License-Identifier: GPL-3.0-or-later
// Station records into the weather state: readings, gust, day rollover, year, slots.
#include <cstdlib>

#include "platform/clock.h"
#include "weather/day_series.h"
#include "weather/logger_record.h"
#include "weather/wxdata.h"

namespace {
constexpr int MinutesPerHour = 60;
constexpr int HoursPerDay = 24;
// The gust is the highest wind of the current and the previous slot.
constexpr int16 GustSlots = 2;

// The last day number of a year: 364, or 365 in a leap year.
constexpr int16 LastDayOfYear = 364;
// Records that must agree on a day number which does not follow the current one before
// it is believed: one noisy record would otherwise start a false day.
constexpr int16 DayChangeConfirmations = 3;

// The station's anemometer counts 1696 to 100 mph.
constexpr uint32 WindCountsPer100Mph = 1696u;
constexpr uint32 TenthsMphPer100Mph = 1000u;
// Its vane counts 255 to the full turn.
constexpr uint32 VaneCountsPerTurn = 255u;
constexpr uint32 DegreesPerTurn = 360u;

int16 Low16(int32 v) { return static_cast<int16>(static_cast<uint16>(v)); }

int16 WindTenthsMph(int32 raw) {
  return Low16(static_cast<int32>(static_cast<uint32>(raw) * TenthsMphPer100Mph / WindCountsPer100Mph));
}
int16 WindDegrees(int32 raw) {
  return Low16(static_cast<int32>(static_cast<uint32>(raw) * DegreesPerTurn / VaneCountsPerTurn));
}
}  // namespace

// How a record's day number follows the day being recorded.
TWxData::TDayStep TWxData::StepOfDay(int16 day) {
  const bool next = day == Date.Value + 1;
  const bool nextYear = day == 0 && Date.Value >= LastDayOfYear;
  if (FirstRecord || day == Date.Value || next || nextYear) {
    PendingCount = 0;
    return FirstRecord || day == Date.Value ? TDayStep::Same : next ? TDayStep::Next : TDayStep::NextYear;
  }
  // Any other change (a day number that falls, or jumps) is a bad record, unless the
  // station goes on sending it: then its date was set, or it was off for some days.
  if (PendingCount > 0 && day == PendingDay) {
    ++PendingCount;
  } else {
    PendingDay = day;
    PendingCount = 1;
  }
  if (PendingCount < DayChangeConfirmations) return TDayStep::Bad;
  PendingCount = 0;
  return TDayStep::Moved;
}

TIngestOutcome TWxData::Ingest(const char* line) {
  using F = TLoggerField;
  TIngestOutcome outcome;
  TLoggerRecord rec(line);
  if (!rec.Valid) return outcome;
  // A minute outside the day has no slot; an unreadable minute or day number would
  // read as 0 and start a new day or a new year. Such a record is not taken at all.
  if (rec.Field(F::Minute) >= MinutesPerDay || !rec.FieldReadable(F::Minute) || !rec.FieldReadable(F::Day))
    return outcome;
  const int16 day = Low16(rec.Field(F::Day));
  const TDayStep step = StepOfDay(day);
  if (step == TDayStep::Bad) return outcome;

  WindS.Value = WindTenthsMph(rec.Field(F::WindSpeed));
  WindD.Value = WindDegrees(rec.Field(F::WindDirection));
  TempO.Value = Low16(rec.Field(F::OutdoorTemp));
  Rain.Value = Low16(rec.Field(F::Rain));
  Pres.Value = Low16(rec.Field(F::Pressure));
  TempI.Value = Low16(rec.Field(F::IndoorTemp));
  HumO.Value = Low16(rec.Field(F::OutdoorHumidity));
  HumI.Value = Low16(rec.Field(F::IndoorHumidity));

  if (WindS.Value > GustS.Value) {
    GustS.Value = WindS.Value;
    GustD.Value = WindD.Value;
  }

  outcome.Result = TIngestResult::Taken;
  Time.Value = Low16(rec.Field(F::Minute));
  // A new day begins when the day number moves on. The minute alone says nothing: a
  // station clock set back, or one noisy minute field, stays in the same day.
  if (step != TDayStep::Same) {
    outcome.Result = TIngestResult::NewDay;
    Yesterday.CopyFrom(Today);
    Today.Clear();
  }

  Date.Value = day;  // before the year is taken, which compares it with the computer's
  if (FirstRecord) outcome.ClockMismatch = CheckClockAndSetYear();
  FirstRecord = 0;

  if (step == TDayStep::NextYear) {
    Year.Value = static_cast<int16>(Year.Value + 1);
    SetLeap();
  } else if (step == TDayStep::Moved) {
    // Across a gap of unknown length only the computer knows the year.
    TakeYearFromClock(GetLocalTime());
  }

  Today.DayNumber = Date.Value;
  Today.Year = Year.Value;

  int16 slot = Today.Update(*this);
  if (outcome.Result == TIngestResult::NewDay) RunDays += step == TDayStep::Moved ? 2 : 1;
  RainHistory.Take(RunMinute(), Rain.Value);
  WindPeak.Take(RunMinute(), WindS.Value);
  // A new day starts its gust afresh even in the slot of the last record: the gust held
  // came from slots of the day that ended.
  if (slot != LastSlot || outcome.Result == TIngestResult::NewDay) {
    RecomputeGust(slot);
    LastSlot = slot;
  }
  return outcome;
}

void TWxData::RecomputeGust(int16 slot) {
  Today.PeakGust(slot, GustSlots, *this);
  // Just after midnight the older slots of the window are the last ones of the day
  // that ended. Today's slots are newer, so an equal speed there keeps its direction.
  int16 before = static_cast<int16>(GustSlots - 1 - slot);
  if (before > 0 && Yesterday.WindSpeed.DayCell.HasData())
    Yesterday.RaiseGust(SlotsPerDay - 1, before, *this);
}

// Once per run: see whether the station's hour is off the computer's, and take the
// year from the computer, which the station does not send.
bool TWxData::CheckClockAndSetYear() {
  TLocalTime now = GetLocalTime();
  int stationHour = Time.Value / MinutesPerHour;
  int d = std::abs(now.Hour - stationHour);
  // An hour apart is close enough; 23 hours apart are the two clocks on either side
  // of midnight.
  const bool mismatch = d > 1 && d < HoursPerDay - 1;
  TakeYearFromClock(now);
  Today.Year = Year.Value;
  return mismatch;
}

// The station's day number against the computer's: more than half a year apart, the
// two clocks stand on either side of a new year, and the year is the one that brings
// them nearest (computer 31 December 23:57, station 1 January 00:02: the new year).
void TWxData::TakeYearFromClock(const TLocalTime& now) {
  constexpr int HalfYearDays = 182;   // more than this is more than half of 365 days
  constexpr int LastDayNumber = 365;  // 31 December of a leap year
  int year = now.YearsSince1900 + 1900;
  const bool dayOfAYear = Date.Value >= 0 && Date.Value <= LastDayNumber;
  const int ahead = Date.Value - now.YearDay;  // days the station's day is past the computer's
  if (dayOfAYear && ahead > HalfYearDays) {
    year -= 1;  // the station is still in the old year
  } else if (dayOfAYear && -ahead > HalfYearDays) {
    year += 1;  // the station is in the new year already
  } else if (now.Hour == 0 && Time.Value / MinutesPerHour == HoursPerDay - 1 && now.YearDay == 0) {
    // The computer has just entered 1 January while the station is still in the old year.
    year -= 1;
  }
  Year.Value = static_cast<int16>(year);
  SetLeap();
}

void TWxData::SetLeap() {
  // Every fourth year, with no century rule.
  Year.Leap = Year.Value % 4 == 0 ? 1 : 0;
  Date.Leap = Year.Leap;
}
