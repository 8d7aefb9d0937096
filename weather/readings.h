// SPDX-License-Identifier: GPL-3.0-or-later
// The current values of the station, each printing itself the way the panel shows it.
#pragma once
#include "platform/types.h"
#include "weather/text_stream.h"

class TReading {
public:
  TReading() = default;
  explicit TReading(int16 value) : Value(value) {}
  TReading(const TReading&) = default;
  TReading& operator=(const TReading&) = default;
  virtual ~TReading() = default;

  // Plain decimal, fill set to a blank.
  virtual TTextStream& Print(TTextStream& os) const;

  int16 Value = 0;
};

// Whole degrees, e.g. 270deg.
class TDirectionReading : public TReading {
public:
  TTextStream& Print(TTextStream& os) const override;
};

// Tenths with a unit of up to seven characters, e.g. 12.3mph.
class TSpeedReading : public TReading {
public:
  explicit TSpeedReading(const char* unit = "");
  TTextStream& Print(TTextStream& os) const override;
  void SetUnit(const char* unit);
  char Unit[8] = {};
};

// Tenths with a unit of up to seven characters, e.g. 1013.2mbar.
class TPressureReading : public TReading {
public:
  explicit TPressureReading(const char* unit = "");
  TTextStream& Print(TTextStream& os) const override;
  void SetUnit(const char* unit);
  char Unit[8] = {};
};

// Tenths of a percent, e.g. 45.6%.
class THumidityReading : public TReading {
public:
  TTextStream& Print(TTextStream& os) const override;
};

// Tenths with a one-character unit, e.g. 72.5F.
class TTempReading : public TReading {
public:
  explicit TTempReading(char unit = 'F') : Unit(unit) {}
  TTextStream& Print(TTextStream& os) const override;
  char Unit;
};

// Hundredths of an inch, e.g. 1.05in.
class TRainReading : public TReading {
public:
  TTextStream& Print(TTextStream& os) const override;
};

// Day number of the year (0 = 1 January), shown as MM/DD.
class TDateReading : public TReading {
public:
  TTextStream& Print(TTextStream& os) const override;
  // Month 0..11 (12 past the year's end) and day of the month.
  void Split(int16& month, int16& day) const;
  // (month + 1) * 100 + day: 101 for 1 January.
  int16 MonthDay() const;
  int16 Leap = 0;
};

// Minute of the day, shown as HH:MM.
class TTimeReading : public TReading {
public:
  TTextStream& Print(TTextStream& os) const override;
};

// Four-digit year.
class TYearReading : public TReading {
public:
  TTextStream& Print(TTextStream& os) const override;
  int16 Leap = 0;
};
