// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics of the five-minute slot in progress that the archive keeps and the day
// set does not: every reading's extremes and average, the gust with its direction, the
// wind direction's vector average, the rain count at the slot's end.
#pragma once
#include <cstdint>
#include <optional>

#include "weather/archive_slot.h"
#include "weather/cells.h"

class TWxData;

class TSlotAccumulator {
public:
  // Takes the readings of a record just taken (after TWxData::Ingest). When the record
  // lies in another slot than the records before it, their slot is finished: it is
  // returned, stamped with utcSeconds, the computer's time now.
  std::optional<TArchiveSlot> Take(const TWxData& wx, std::int64_t utcSeconds);

private:
  void Start(const TWxData& wx);
  TArchiveSlot Finish(std::int64_t utcSeconds) const;

  bool Running = false;
  TArchiveSlot Key;  // the slot's date, slot and units
  TStatCell TempOutdoor, TempIndoor, Pressure, HumOutdoor, HumIndoor;
  TWindCell Wind;  // its maximum is the gust, with the direction at it
  // The direction's unit vectors summed over the records with wind, for its average.
  double DirSin = 0;
  double DirCos = 0;
  int32 DirCount = 0;
  int16 RainCount = 0;
  int16 LastMinute = 0;
};
