// SPDX-License-Identifier: GPL-3.0-or-later
// An archive over a vector of slots, for the tests of what reads the archive; and a
// synthetic year of slots whose every figure the tests can work out by hand.
#pragma once
#include <string>
#include <tuple>
#include <vector>

#include "weather/archive_slot.h"

class TVectorArchive : public TArchiveReader {
public:
  std::vector<TArchiveSlot> Slots;  // in order of date and slot
  bool Fails = false;
  mutable int Reads = 0;

  bool SlotsBetween(const TArchiveDay& from, const TArchiveDay& to, std::vector<TArchiveSlot>& out,
                    std::string& error) const override {
    ++Reads;
    if (Fails) {
      error = "the archive cannot be read (test)";
      return false;
    }
    auto key = [](const TArchiveSlot& s) { return std::tuple(s.Year, s.DayNumber); };
    for (const TArchiveSlot& s : Slots)
      if (key(s) >= std::tuple(from.Year, from.DayNumber) && key(s) <= std::tuple(to.Year, to.DayNumber))
        out.push_back(s);
    return true;
  }
};

// The year 2026 of a station, every slot, but the 10th of February (none at all):
//   outdoor temperature: average 60 * month + 10 * day of the month tenths of a degree F
//     all day, lowest 2.0 below and highest 2.0 above it in every slot; but on 15
//     January at 06:30 the lowest is -12.3, the year's cold record
//   wind 5.0 mph on average from 270 (gusts of 10.0), pressure 1013.0 mbar, humidity 65.0%
//   rain: the count stands at 655.00 in from the year's start; on 14 March from 10:00 to
//     11:55 it rises 0.05 in a slot (1.20 in, through its 16-bit wrap to 0.84); on 1 June
//     at 08:20 the station is reset (count 0) and 0.03 in falls in the next slot
//   the gust: 38.0 mph from 250 on 14 March at 15:20
namespace synthetic {
constexpr int Year = 2026;
constexpr int16 TempSpread = 20;
inline const int MonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
inline int16 TempAvg(int month, int day) { return static_cast<int16>(60 * month + 10 * day); }

inline std::vector<TArchiveSlot> YearSlots() {
  std::vector<TArchiveSlot> out;
  int16 dayNumber = 0;
  uint16 count = 65500;
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= MonthDays[month - 1]; ++day, ++dayNumber) {
      if (month == 2 && day == 10) continue;
      for (int16 slot = 0; slot < 288; ++slot) {
        TArchiveSlot s;
        s.Year = Year;
        s.DayNumber = dayNumber;
        s.Slot = slot;
        s.UtcSeconds = 1767225600 + (dayNumber * 288 + slot) * 300 + 300;  // 2026-01-01 00:05 UTC on
        const int16 t = TempAvg(month, day);
        s.TempOutdoor = TArchiveStat{static_cast<int16>(t - TempSpread), static_cast<int16>(t + TempSpread), t};
        if (month == 1 && day == 15 && slot == 78) s.TempOutdoor->Min = -123;
        s.TempIndoor = TArchiveStat{680, 690, 685};
        s.Pressure = TArchiveStat{10120, 10140, 10130};
        s.HumOutdoor = TArchiveStat{640, 660, 650};
        s.HumIndoor = TArchiveStat{400, 410, 405};
        s.WindSpeed = TArchiveStat{0, 100, 50};
        s.GustSpeed = 100;
        s.GustDir = 270;
        s.WindDirAvg = 270;
        if (month == 3 && day == 14 && slot >= 120 && slot < 144) count = static_cast<uint16>(count + 5);
        if (month == 3 && day == 14 && slot == 184) {
          s.GustSpeed = 380;
          s.GustDir = 250;
        }
        if (month == 6 && day == 1 && slot == 100) count = 0;
        if (month == 6 && day == 1 && slot == 101) count = 3;
        s.RainCount = static_cast<int16>(count);
        out.push_back(s);
      }
    }
  }
  return out;
}
}  // namespace synthetic
