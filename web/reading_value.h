// SPDX-License-Identifier: GPL-3.0-or-later
// A reading as a number with its unit, for the feeds that other tools read.
#pragma once
#include <string>

class TReading;

enum class TQuantity { None, Speed, Direction, Humidity, Pressure, Temperature, Rain };

struct TReadingValue {
  TQuantity Quantity = TQuantity::None;  // None: the date or the time, no number
  double Value = 0;                      // in Unit
  std::string Unit;                      // as the reading prints it: "F", "mph", "%"
  int Decimals = 0;                      // the digits the reading keeps after the point
};

// 72.5 "F" for a temperature reading of 725.
TReadingValue ValueOf(const TReading& reading);

// The value in the quantity's base unit (degrees Celsius, pascals, metres per second,
// metres of rain, a ratio of 1 for humidity, degrees of direction); false when the
// reading's unit is none this knows.
bool BaseValueOf(const TReadingValue& value, double& base);
