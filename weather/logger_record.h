// SPDX-License-Identifier: GPL-3.0-or-later
// One data-logger line of the weather station, decoded in place.
#pragma once
#include "platform/types.h"

// Characters of one record ahead of its CR: "!!" and ten fields of four hex digits.
constexpr int16 StationRecordLength = 42;

// Hexadecimal text to a number; any character that is not a hex digit makes it 0.
int32 HexToLong(const char* text);

// The ten fields of a record, in the order they stand in the line.
enum class TLoggerField : int16 {
  WindSpeed,        // raw counts, see WindTenthsMph in ingest
  WindDirection,    // raw counts, see WindDegrees in ingest
  OutdoorTemp,      // tenths of a degree F
  Rain,             // hundredths of an inch
  Pressure,         // tenths of a millibar
  IndoorTemp,       // tenths of a degree F
  OutdoorHumidity,  // tenths of a percent
  IndoorHumidity,   // tenths of a percent
  Day,              // day of the year, 0 = 1 January
  Minute,           // minute of the day
};
constexpr int16 LoggerFieldCount = 10;

class TLoggerRecord {
public:
  // The line must stay readable while fields are taken; it is not copied.
  explicit TLoggerRecord(const char* line);

  // A field as 0..65535; only on a Valid record.
  int32 Field(TLoggerField field) const;
  // True when all four characters of the field are hex digits, so that 0 from
  // Field means a real 0 and not an unreadable field.
  bool FieldReadable(TLoggerField field) const;

  const char* Line;
  int16 Valid;
};
