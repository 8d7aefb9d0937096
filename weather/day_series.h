// SPDX-License-Identifier: GPL-3.0-or-later
// One day of one quantity: 288 five-minute slots and a cell for the whole day.
#pragma once
#include "weather/day_text.h"

#include "platform/types.h"
#include "weather/cells.h"

constexpr int16 MinutesPerDay = 1440;
constexpr int16 MinutesPerSlot = 5;
constexpr int16 SlotsPerDay = MinutesPerDay / MinutesPerSlot;  // 288; slot i covers the minutes 5i..5i+4

inline bool SlotInDay(int16 slot) { return slot >= 0 && slot < SlotsPerDay; }

// The graph window and the day files reach every series through these ten
// operations; their order is the order of the virtual table. An index outside
// the day reads as an empty cell and changes nothing.
class TDaySeries {
public:
  virtual int16 GetAvg(int16 slot) const = 0;
  virtual int16 SlotCount() const = 0;
  virtual int16 GetMax(int16 slot) const = 0;
  virtual int16 GetMin(int16 slot) const = 0;
  virtual void RaiseMax(int16 slot, int16 value) = 0;
  virtual void LowerMin(int16 slot, int16 value) = 0;
  // Takes the value into the slot and the day cell.
  virtual void Add(int16 slot, int16 value) = 0;
  // Empties the slot and the day cell.
  virtual void ClearSlot(int16 slot) = 0;
  virtual TTextIn& Read(TTextIn& is) = 0;
  virtual TTextOut& Write(TTextOut& os) const = 0;

protected:
  TDaySeries() = default;
  TDaySeries(const TDaySeries&) = default;
  TDaySeries& operator=(const TDaySeries&) = default;
  // Series live inside their day set and are never deleted through this base.
  ~TDaySeries() = default;
};

class TStatSeries : public TDaySeries {
public:
  int16 GetAvg(int16 slot) const override;
  int16 SlotCount() const override { return SlotsPerDay; }
  int16 GetMax(int16 slot) const override;
  int16 GetMin(int16 slot) const override;
  void RaiseMax(int16 slot, int16 value) override;
  void LowerMin(int16 slot, int16 value) override;
  void Add(int16 slot, int16 value) override;
  void ClearSlot(int16 slot) override;
  TTextIn& Read(TTextIn& is) override;
  TTextOut& Write(TTextOut& os) const override;

  TStatCell Slots[SlotsPerDay];
  TStatCell DayCell;
};

// Wind speed enters through TDaySet::Update with its direction (TakeWind), so
// RaiseMax and Add do nothing here.
class TWindSeries : public TDaySeries {
public:
  int16 GetAvg(int16 slot) const override;
  int16 SlotCount() const override { return SlotsPerDay; }
  int16 GetMax(int16 slot) const override;
  int16 GetMin(int16 slot) const override;
  void RaiseMax(int16 slot, int16 value) override;
  void LowerMin(int16 slot, int16 value) override;
  void Add(int16 slot, int16 value) override;
  void ClearSlot(int16 slot) override;
  TTextIn& Read(TTextIn& is) override;
  TTextOut& Write(TTextOut& os) const override;

  // Speed and direction into the slot and the day cell.
  void TakeWind(int16 slot, int16 speed, int16 dir);
  int16 GetDirAtMax(int16 slot) const;

  TWindCell Slots[SlotsPerDay];
  TWindCell DayCell;
};
