// The weather state: current readings, today and yesterday, and the readout windows.
#pragma once
#include "platform/clock.h"
#include "platform/types.h"
#include "weather/day_set.h"
#include "weather/readings.h"

class TWindow;
class TValueLabel;

// What a load found in the day file.
enum class TDayFileState {
  Missing,     // no such file: a new day
  Read,        // read to its end, with at least one section
  Unreadable,  // there, but it could not be opened or read, or it holds no section
};

// 1 from program start until the first station record has been taken.
extern int16 FirstRecord;

class TWxData {
public:
  explicit TWxData(TWindow* parent);
  ~TWxData();
  TWxData(const TWxData&) = delete;
  TWxData& operator=(const TWxData&) = delete;

  // A station line: 0 not taken (nothing changed), 1 taken, 2 taken and a new day
  // began (Yesterday holds the day that ended).
  int16 Ingest(const char* line);

  // 0 for Today, non-zero for Yesterday; 1 on success. A failed save writes one line
  // on standard error naming the file and the reason.
  int16 LoadDay(int16 which, TDayFileState* state = nullptr);
  int16 SaveDay(int16 which);

  // The next line of the daily summary, valid until the next call.
  const char* NextSummaryLine();

  // t - oldInterval + newInterval, brought back into the day.
  static int16 AdjustMinute(int16 t, int16 newInterval, int16 oldInterval);

  // The readout panel's windows.
  void CreateReadouts();
  void DestroyReadouts();
  void InvalidateReadouts();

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
  // "TDate", "TGustS", "TGustD", "THumI", "THumO", "TPres", "TRain", "TTempI",
  // "TTempO", "TTime", "TWindS", "TWindD"; owned.
  TValueLabel* Readouts[12] = {};
  int16 LastSlot = -1;  // slot of the previous record
  int16 SummaryStep = 0;
  char SummaryText[128] = {};
  TWindow* Parent;  // not owned

private:
  enum class TDayStep { Same, Next, NextYear, Moved, Bad };
  TDayStep StepOfDay(int16 day);
  void CheckClockAndSetYear();
  void TakeYearFromClock(const TLocalTime& now);
  void SetLeap();
  int16 PendingDay = -1;   // a day number that did not follow the current one
  int16 PendingCount = 0;  // consecutive records that brought it
  void RecomputeGust(int16 slot);
};
