// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/slot_accumulator.h"

#include <cmath>
#include <numbers>

#include "weather/wxdata.h"

namespace {
constexpr double DegreesPerTurn = 360.0;
constexpr double RadiansPerDegree = std::numbers::pi / 180.0;
// Unit vectors that cancel to less than this (winds from opposite sides) have no mean.
constexpr double LeastResultant = 1e-6;

std::optional<TArchiveStat> StatOf(const TStatCell& cell) {
  // An empty cell becomes nullopt, so its marker values do not reach the archive as readings.
  if (!cell.HasData()) return std::nullopt;
  return TArchiveStat{cell.Min.Value, cell.Max.Value, cell.Avg.Value};
}

int16 SlotOf(const TWxData& wx) { return static_cast<int16>(wx.Time.Value / MinutesPerSlot); }
}  // namespace

std::optional<TArchiveSlot> TSlotAccumulator::Take(const TWxData& wx, std::int64_t utcSeconds) {
  std::optional<TArchiveSlot> finished;
  // Year and day are compared too, so the same slot number on another day still ends the slot in
  // progress.
  const bool sameSlot =
      Running && Key.Year == wx.Year.Value && Key.DayNumber == wx.Date.Value && Key.Slot == SlotOf(wx);
  if (!sameSlot) {
    // Finish has to come before Start, which wipes the sums. The readings below are added after
    // both, so the record that ends a slot counts only in the new one.
    if (Running) finished = Finish(utcSeconds);
    Start(wx);
  }
  TempOutdoor.Take(wx.TempO.Value);
  TempIndoor.Take(wx.TempI.Value);
  Pressure.Take(wx.Pres.Value);
  HumOutdoor.Take(wx.HumO.Value);
  HumIndoor.Take(wx.HumI.Value);
  Wind.Take(wx.WindS.Value, wx.WindD.Value);
  // A calm vane points anywhere: only records with wind give the direction.
  if (wx.WindS.Value > 0) {
    // Summing sines and cosines lets directions average across north: 350 and 10 degrees give 0,
    // where a plain mean would give 180.
    DirSin += std::sin(wx.WindD.Value * RadiansPerDegree);
    DirCos += std::cos(wx.WindD.Value * RadiansPerDegree);
    ++DirCount;
  }
  // Overwritten by each record, so Finish sees the count and minute of the slot's last one.
  RainCount = wx.Rain.Value;
  LastMinute = wx.Time.Value;
  return finished;
}

void TSlotAccumulator::Start(const TWxData& wx) {
  *this = TSlotAccumulator{};
  Running = true;
  Key.Year = wx.Year.Value;
  Key.DayNumber = wx.Date.Value;
  Key.Slot = SlotOf(wx);
  // The units are those of the slot's first record; a change within the slot does not alter them.
  Key.TempUnit = wx.TempO.Unit;
  Key.SpeedUnit = wx.WindS.Unit;
  Key.PressureUnit = wx.Pres.Unit;
}

TArchiveSlot TSlotAccumulator::Finish(std::int64_t utcSeconds) const {
  TArchiveSlot slot = Key;
  slot.UtcSeconds = utcSeconds;
  slot.Source = TArchiveSource::Live;
  slot.TempOutdoor = StatOf(TempOutdoor);
  slot.TempIndoor = StatOf(TempIndoor);
  slot.Pressure = StatOf(Pressure);
  slot.HumOutdoor = StatOf(HumOutdoor);
  slot.HumIndoor = StatOf(HumIndoor);
  slot.WindSpeed = StatOf(Wind);
  if (Wind.HasData()) {
    slot.GustSpeed = Wind.Max.Value;
    slot.GustDir = Wind.DirAtMax.Value;
  }
  if (DirCount > 0 && std::hypot(DirSin, DirCos) >= LeastResultant) {
    // atan2 gives -180 to 180 degrees, so negative results are moved up a turn: -90 becomes 270.
    double degrees = std::atan2(DirSin, DirCos) / RadiansPerDegree;
    if (degrees < 0) degrees += DegreesPerTurn;
    // The remainder is taken after rounding because 359.7 rounds to 360, which has to be stored as
    // 0. The result lies in 0..359.
    slot.WindDirAvg = static_cast<int16>(std::lround(degrees) % static_cast<long>(DegreesPerTurn));
  }
  slot.RainCount = RainCount;
  slot.LastMinute = LastMinute;
  return slot;
}
