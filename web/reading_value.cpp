// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/reading_value.h"

#include <strings.h>

#include "weather/readings.h"

namespace {
// Readings are stored as whole numbers: a temperature of 725 divided by 10 is 72.5.
constexpr double Tenths = 10;
// Rain alone is stored finer, so 123 is 1.23 in.
constexpr double Hundredths = 100;

struct TUnitFactor {
  TQuantity Quantity;
  const char* Unit;  // as the reading prints it, any case
  double Factor;     // base = (value + Offset) * Factor
  // Added before the factor is applied; only Fahrenheit needs it: (72.5 - 32) * 5 / 9 = 22.5.
  double Offset;
};

// How each unit a reading may print comes to the base unit.
constexpr TUnitFactor UnitFactors[] = {
    {TQuantity::Temperature, "F", 5.0 / 9.0, -32},
    {TQuantity::Temperature, "C", 1, 0},
    {TQuantity::Speed, "mph", 0.44704, 0},
    {TQuantity::Speed, "kts", 0.514444, 0},
    {TQuantity::Speed, "knots", 0.514444, 0},
    {TQuantity::Speed, "km/h", 1 / 3.6, 0},
    {TQuantity::Speed, "kph", 1 / 3.6, 0},
    {TQuantity::Speed, "m/s", 1, 0},
    {TQuantity::Pressure, "mbar", 100, 0},
    {TQuantity::Pressure, "hPa", 100, 0},
    {TQuantity::Pressure, "inHg", 3386.389, 0},
    {TQuantity::Pressure, "mmHg", 133.322, 0},
    {TQuantity::Rain, "in", 0.0254, 0},
    {TQuantity::Rain, "mm", 0.001, 0},
    {TQuantity::Humidity, "%", 0.01, 0},
    {TQuantity::Direction, "deg", 1, 0},
};
}  // namespace

// The reading's class decides the quantity, the scale and the unit. A class that matches no branch
// leaves the defaults, whose quantity None tells callers there is no number.
TReadingValue ValueOf(const TReading& r) {
  TReadingValue v;
  if (auto* s = dynamic_cast<const TSpeedReading*>(&r)) {
    v = {TQuantity::Speed, s->Value / Tenths, s->Unit, 1};
  } else if (auto* p = dynamic_cast<const TPressureReading*>(&r)) {
    v = {TQuantity::Pressure, p->Value / Tenths, p->Unit, 1};
  } else if (auto* t = dynamic_cast<const TTempReading*>(&r)) {
    // The unit is a single character here, hence the string of length 1.
    v = {TQuantity::Temperature, t->Value / Tenths, std::string(1, t->Unit), 1};
  } else if (dynamic_cast<const THumidityReading*>(&r)) {
    v = {TQuantity::Humidity, r.Value / Tenths, "%", 1};
  } else if (dynamic_cast<const TRainReading*>(&r)) {
    v = {TQuantity::Rain, r.Value / Hundredths, "in", 2};
  } else if (dynamic_cast<const TDirectionReading*>(&r)) {
    v = {TQuantity::Direction, static_cast<double>(r.Value), "deg", 0};
  }
  return v;
}

// Leaves base untouched when it returns false, so the caller must test the result before using it.
bool BaseValueOf(const TReadingValue& value, double& base) {
  for (const TUnitFactor& f : UnitFactors) {
    // Both must match; the unit does so in any case, so "MPH" finds the "mph" row. None has no row
    // and fails.
    if (f.Quantity != value.Quantity || strcasecmp(f.Unit, value.Unit.c_str()) != 0) continue;
    base = (value.Value + f.Offset) * f.Factor;
    return true;
  }
  return false;
}
