// SPDX-License-Identifier: GPL-3.0-or-later
// Readings and rain histories with the standard weather report each gives: the table
// the builder's unit test and the decoder test both go through.
#pragma once
#include <string>
#include <vector>

#include "platform/clock.h"
#include "weather/rain_history.h"
#include "weather/wxdata.h"

// One rain count of the history: day 0 is yesterday, 1 today.
struct TRainStep {
  int Day;
  int Minute;
  int Count;
};

struct TStandardRow {
  const char* Name;
  int16 TempTenthsF, HumTenthsPercent, PresTenthsMbar, WindDegrees, WindTenthsMph, GustTenthsMph;
  std::vector<TRainStep> Rain;  // in time order, the last one now
  const char* Report;  // without its CR
};

// All rows at 19:05 UTC on the 15th.
constexpr TUtcTime StandardRowsUtc{15, 19, 5};

inline const std::vector<TStandardRow>& StandardRows() {
  static const std::vector<TStandardRow> rows = {
      {"negative temperature", -52, 650, 10132, 270, 84, 149,
       {{0, 845, 100}, {0, 1435, 105}, {1, 785, 110}, {1, 845, 112}},
       "/151905z4000.00N/09000.00W_270/008g015t-05r002p012P007h65b10132U2k"},
      {"100 % humidity", 452, 1000, 10132, 90, 30, 62,
       {{0, 845, 100}, {0, 1435, 100}, {1, 785, 100}, {1, 845, 100}},
       "/151905z4000.00N/09000.00W_090/003g006t045r000p000P000h00b10132U2k"},
      {"pressure below 1000 mbar, north wind", 388, 915, 9987, 0, 171, 240,
       {{0, 845, 50}, {0, 1435, 90}, {1, 785, 93}, {1, 845, 99}},
       "/151905z4000.00N/09000.00W_360/017g024t039r006p049P009h92b09987U2k"},
      {"pressure above 1000 mbar, hot", 1053, 201, 10250, 225, 0, 0,
       {{0, 845, 7}, {0, 1435, 7}, {1, 785, 7}, {1, 845, 7}},
       "/151905z4000.00N/09000.00W_225/000g000t105r000p000P000h20b10250U2k"},
      {"rain in the last hour only", 550, 960, 10011, 180, 52, 90,
       {{0, 845, 100}, {0, 1435, 100}, {1, 785, 100}, {1, 845, 125}},
       "/151905z4000.00N/09000.00W_180/005g009t055r025p025P025h96b10011U2k"},
      {"a reset count", 480, 880, 10054, 200, 100, 150,
       {{0, 845, 3000}, {0, 1435, 3010}, {1, 785, 3020}, {1, 810, 0}, {1, 845, 5}},
       "/151905z4000.00N/09000.00W_200/010g015t048r005p025P015h88b10054U2k"},
      {"a day without history", 610, 420, 10170, 315, 120, 200,
       {{1, 840, 40}, {1, 845, 41}},
       "/151905z4000.00N/09000.00W_315/012g020t061r...p...P...h42b10170U2k"},
      // Raw 55575 and up: the speed wraps below 0, which no anemometer gives; not calm.
      {"a wind count past what the conversion holds", 452, 650, 10132, 270, -32768, -32768,
       {{0, 845, 100}, {0, 1435, 100}, {1, 785, 100}, {1, 845, 100}},
       "/151905z4000.00N/09000.00W_270/...g...t045r000p000P000h65b10132U2k"},
  };
  return rows;
}

// The rain figures of a row's history.
inline TRainFigures RainOf(const TStandardRow& row) {
  TRainHistory history;
  for (const TRainStep& s : row.Rain) {
    history.Take(s.Day * MinutesPerDay + s.Minute, static_cast<int16>(s.Count));
  }
  return history.Figures();
}

// The readings of a row, on the 15th of January at 14:05 station time.
inline void SetRowReadings(TWxData& wx, const TStandardRow& row) {
  wx.Date.Value = 14;
  wx.Time.Value = 14 * 60 + 5;
  wx.TempO.Value = row.TempTenthsF;
  wx.HumO.Value = row.HumTenthsPercent;
  wx.Pres.Value = row.PresTenthsMbar;
  wx.WindD.Value = row.WindDegrees;
  wx.WindS.Value = row.WindTenthsMph;
  wx.GustS.Value = row.GustTenthsMph;
  // The gust came two minutes ago, within the five minutes the report's gust covers.
  wx.WindPeak.Take(wx.RunMinute() - 2, row.GustTenthsMph);
  wx.WindPeak.Take(wx.RunMinute(), row.WindTenthsMph);
}

// The status beacon of the table: the operator's text as typed.
constexpr const char StandardBeaconText[] = "Home QTH 73";
constexpr const char StandardBeacon[] = ">151905zSkelvane v0.1:Home QTH 73";
