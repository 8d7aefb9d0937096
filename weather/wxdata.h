// SPDX-License-Identifier: GPL-3.0-or-later
// The weather state: current readings, today and yesterday.
#pragma once
#include "platform/clock.h"
#include "platform/types.h"
#include "weather/day_set.h"
#include "weather/rain_history.h"
#include "weather/readings.h"
#include "weather/wind_peak.h"

// What a load found in the day file.
enum class TDayFileState {
  Missing,     // no such file: a new day
  Read,        // read to its end, with at least one section
  Unreadable,  // there, but it could not be opened or read, or it holds no section
};

// What a station line did to the weather state.
enum class TIngestResult : int16 {
  NotTaken,  // nothing changed
  Taken,
  NewDay,  // taken, and a new day began: Yesterday holds the day that ended
};

struct TIngestOutcome {
  TIngestResult Result = TIngestResult::NotTaken;
  // At the first record of the run: the station's hour is off the computer's by more
  // than an hour, so the date recorded may be wrong. The operator is to be told.
  bool ClockMismatch = false;
};

// 1 from program start until the first station record has been taken.
extern int16 FirstRecord;

class TWxData {
public:
  TWxData() = default;
  TWxData(const TWxData&) = delete;
  TWxData& operator=(const TWxData&) = delete;

  // Takes a station line into the readings and today's slots.
  TIngestOutcome Ingest(const char* line);

  // 0 for Today, non-zero for Yesterday; 1 on success. A failed save writes one line
  // on standard error naming the file and the reason, and gives the reason (an errno
  // value) in error when asked.
  int16 LoadDay(int16 which, TDayFileState* state = nullptr);
  int16 SaveDay(int16 which, int* error = nullptr);

  // The next line of the daily summary, valid until the next call.
  const char* NextSummaryLine();

  // t - oldInterval + newInterval, brought back into the day.
  static int16 AdjustMinute(int16 t, int16 newInterval, int16 oldInterval);

  TDirectionReading GustD;
  TSpeedReading GustS{"mph"};
  THumidityReading HumO;
  THumidityReading HumI;
  TDateReading Date;
  TPressureReading Pres{"mbar"};
  TRainReading Rain;
  TTempReading TempI{'F'};
  TTempReading TempO{'F'};
  TTimeReading Time;
  TDirectionReading WindD;
  TSpeedReading WindS{"mph"};
  TYearReading Year;
  TDaySet Today;
  TDaySet Yesterday;
  TRainHistory RainHistory;  // the rain count of the last 24 hours, minute by minute
  TWindPeak WindPeak;        // the wind of the last five minutes, for the standard report
  // The station's minute counted through the run: a day more at each new day, two across
  // skipped days, so that records days apart never fall within a day of each other.
  int32 RunMinute() const { return RunDays * MinutesPerDay + Time.Value; }
  int32 RunDays = 0;
  int16 LastSlot = -1;  // slot of the previous record
  int16 SummaryStep = 0;
  char SummaryText[128] = {};

private:
  enum class TDayStep { Same, Next, NextYear, Moved, Bad };
  TDayStep StepOfDay(int16 day);
  // True when the station's hour is off the computer's.
  bool CheckClockAndSetYear();
  void TakeYearFromClock(const TLocalTime& now);
  void SetLeap();
  int16 PendingDay = -1;   // a day number that did not follow the current one
  int16 PendingCount = 0;  // consecutive records that brought it
  void RecomputeGust(int16 slot);
};
