// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the weather tests: station lines and a weather state on the
// headless backend with a fixed computer clock.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "tools/sim/logger_line.h"
#include "tools/sim/station_sim.h"
#include "weather/wxdata.h"

// The ten fields of a data-logger line, raw.
struct TStationFields {
  unsigned Wind = 0, Dir = 0, TempO = 700, Rain = 0, Pres = 10130, TempI = 680, HumO = 500,
           HumI = 400, Day = 10, Minute = 600;
};

inline unsigned& FieldOf(TStationFields& f, int index) {
  unsigned* fields[10] = {&f.Wind, &f.Dir,  &f.TempO, &f.Rain, &f.Pres,
                          &f.TempI, &f.HumO, &f.HumI, &f.Day,  &f.Minute};
  return *fields[index];
}

// The reading that field `index` is stored in.
inline TReading& ReadingOf(TWxData& wx, int index) {
  TReading* readings[10] = {&wx.WindS, &wx.WindD, &wx.TempO, &wx.Rain, &wx.Pres,
                            &wx.TempI, &wx.HumO,  &wx.HumI,  &wx.Date, &wx.Time};
  return *readings[index];
}

inline std::string StationLine(TStationFields f) {
  TLoggerFields raw;
  for (int i = 0; i < LoggerFieldCount; ++i) raw[i] = static_cast<uint16_t>(FieldOf(f, i));
  return LoggerLine(raw);
}

inline std::string StationLineAt(unsigned minute, unsigned wind = 0, unsigned dir = 0,
                                 unsigned day = 10) {
  TStationFields f;
  f.Minute = minute;
  f.Wind = wind;
  f.Dir = dir;
  f.Day = day;
  return StationLine(f);
}

// Raw wind field for a speed in tenths of mph, as the station sends it.
inline unsigned RawWind(int tenths) { return RawWindField(static_cast<int16_t>(tenths)); }

inline void PrintTo(TIngestResult r, std::ostream* os) {
  *os << (r == TIngestResult::NotTaken ? "not taken" : r == TIngestResult::Taken ? "taken" : "new day");
}

struct WxTest : ::testing::Test {
  TWindow Parent{nullptr, "Skelvane"};
  std::unique_ptr<TWxData> Wx;

  void SetUp() override {
    headless::Reset();
    FirstRecord = 1;
    SetClock(10, 126, 9);
    Wx = std::make_unique<TWxData>();
  }
  void TearDown() override {
    Wx.reset();
    SetLocalTimeOverride(nullptr);
    headless::Reset();
  }
  static void SetClock(int hour, int yearsSince1900, int yearDay) {
    TLocalTime t;
    t.Hour = hour;
    t.YearsSince1900 = yearsSince1900;
    t.YearDay = yearDay;
    SetLocalTimeOverride(&t);
  }
  TIngestResult Feed(const std::string& line) { return Wx->Ingest(line.c_str()).Result; }
};
