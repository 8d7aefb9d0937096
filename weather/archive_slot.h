// SPDX-License-Identifier: GPL-3.0-or-later
// One finished five-minute slot as the archive keeps it, and the one way the reports,
// the web page and the exports read slots back. Values are the station's own fixed-point
// numbers in the units the row names; a field the slot had no reading for is empty.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

// Lowest, highest and average of one reading over a slot.
struct TArchiveStat {
  int16 Min = 0;
  int16 Max = 0;
  int16 Avg = 0;
};

enum class TArchiveSource : int16 {
  Live = 0,      // written by the program when the slot ended
  Imported = 1,  // taken from a day file (four series only)
};

struct TArchiveSlot {
  // The station's date and time: the slot's key, so that a restart, a clock set back
  // or a day imported again replaces a row and never doubles it.
  int16 Year = 0;       // four digits
  int16 DayNumber = 0;  // 0 = 1 January
  int16 Slot = 0;       // 0..287; covers the minutes 5 * Slot .. 5 * Slot + 4
  // The computer's UTC time when the slot was written; 0 for an imported slot.
  std::int64_t UtcSeconds = 0;
  TArchiveSource Source = TArchiveSource::Live;

  std::optional<TArchiveStat> TempOutdoor;  // tenths of a degree in TempUnit
  std::optional<TArchiveStat> TempIndoor;
  std::optional<TArchiveStat> Pressure;     // tenths in PressureUnit
  std::optional<TArchiveStat> HumOutdoor;   // tenths of a percent
  std::optional<TArchiveStat> HumIndoor;
  std::optional<TArchiveStat> WindSpeed;    // tenths in SpeedUnit
  std::optional<int16> GustSpeed;           // tenths in SpeedUnit: the slot's highest
  std::optional<int16> GustDir;             // whole degrees, the direction at the gust
  std::optional<int16> WindDirAvg;          // whole degrees, the vector average of the slot
  std::optional<int16> RainCount;           // hundredths of an inch: the counter at the slot's end
  // The station's minute of the day of the slot's last record, which the rain count is
  // of, so that the rain history taken back at a start has it at its own minute.
  std::optional<int16> LastMinute;

  char TempUnit = 'F';          // 'F' or 'C'
  std::string SpeedUnit = "mph";
  std::string PressureUnit = "mbar";
};

// A station day, the bound of a range of slots.
struct TArchiveDay {
  int16 Year = 0;
  int16 DayNumber = 0;  // 0 = 1 January
};

class TArchiveReader {
public:
  virtual ~TArchiveReader() = default;
  // Every slot from the first slot of `from` to the last of `to`, both days included,
  // in order of date and slot. False (with a one-line reason) when the archive cannot
  // be read; out then holds what was read before the failure.
  virtual bool SlotsBetween(const TArchiveDay& from, const TArchiveDay& to,
                            std::vector<TArchiveSlot>& out, std::string& error) const = 0;
};
