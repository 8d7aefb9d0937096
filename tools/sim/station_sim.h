// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated weather station: a pure weather model and the data-logger line it sends.
#pragma once
#include <cstdint>
#include <string>

#include "tools/sim/logger_line.h"

// One set of readings in the station's own units, as it puts them on the wire.
struct TStationSample {
  int16_t WindTenthsMph = 0;  // wind speed, tenths of mph
  int16_t WindDirRaw = 0;     // wind direction, 0..255 for 0..360 degrees
  int16_t TempOut = 0;        // outdoor temperature, tenths of degrees F
  int16_t Rain = 0;           // rain counter, hundredths of an inch
  int16_t Pressure = 0;       // barometric pressure, tenths of mbar
  int16_t TempIn = 0;         // indoor temperature, tenths of degrees F
  int16_t HumOut = 0;         // outdoor humidity, tenths of percent
  int16_t HumIn = 0;          // indoor humidity, tenths of percent
  int16_t Day = 0;            // day of the year, 0 = 1 January
  int16_t Minute = 0;         // minute of the day, 0..1439
};

// The station's raw wind field for a speed in tenths of mph. The receiver computes
// raw * 1000 / 1696 truncated, so rounding up here gives the speed back exactly.
uint16_t RawWindField(int16_t windTenthsMph);

// The sample's fields as the station puts them on the wire: the wind as its raw field,
// the direction held to 0..255, negative temperatures as two's complement.
TLoggerFields RawFields(const TStationSample& s);

// The data-logger line of the sample, without its line end (see LoggerLine). For
// example
//   !!009400B901890BBD276802C601D3017E01630384
// is 8.7 mph from 261 degrees, 39.3 F, 30.05 in, 1008.8 mbar, 71.0 F indoors,
// 46.7 % and 38.2 %, day 355 (22 December), 15:00.
std::string FormatRecord(const TStationSample& s);

// The weather at a moment of the station's year: a temperature curve with day and
// night and seasons, drifting pressure, humidity opposite to temperature, gusty wind
// with a wandering direction, and showers. Rain is the amount since 1 January, so it
// never falls within a year. `second` only stirs the gusts. The same arguments always
// give the same sample.
TStationSample SampleAt(int day, int minute, uint32_t seed, int second = 0);
