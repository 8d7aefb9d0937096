// One data-logger line of the weather station, decoded in place.
#pragma once
#include "platform/types.h"

// Characters of one record ahead of its CR: "!!" and ten fields of four hex digits.
constexpr int16 StationRecordLength = 42;

// Hexadecimal text to a number; any character that is not a hex digit makes it 0.
int32 HexToLong(const char* text);

class TLoggerRecord {
public:
  // The line must stay readable while fields are taken; it is not copied.
  explicit TLoggerRecord(const char* line);

  // Field 0..9 as 0..65535; only on a Valid record.
  int32 Field(int16 index) const;
  // True when all four characters of the field are hex digits, so that 0 from
  // Field means a real 0 and not an unreadable field.
  bool FieldReadable(int16 index) const;

  const char* Line;
  int16 Valid;
};
