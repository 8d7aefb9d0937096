// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "weather/day_set.h"
#include "wx_fixture.h"

namespace {
// Checks the statistics of a day in five-minute slots, from single cells up to a whole day set. A
// value added to a series enters its slot and the day cell together, and a cell without data is
// known by its marker values, which ExpectEmpty compares. Wind differs in that a speed enters
// along with its direction. The day set tests then search the wind maxima for a gust, copy and
// clear all the series, and fill them from the current readings.
void ExpectEmpty(const TStatCell& c) {
  EXPECT_EQ(c.Max.Value, -32768);
  EXPECT_EQ(c.Min.Value, 32767);
  EXPECT_EQ(c.Avg.Value, 32767);
  EXPECT_EQ(c.Count, 0);
  EXPECT_EQ(c.Sum, 0);
}

TEST(StatSeries, EmptyCellsAndOutOfDayIndices) {
  auto s = std::make_unique<TStatSeries>();
  EXPECT_EQ(s->SlotCount(), 288);
  // A slot outside 0 to 287 reads just like an empty one, so callers get the markers and no error.
  for (int16 slot : {int16{0}, int16{287}, int16{-1}, int16{288}, int16{-32768}}) {
    EXPECT_EQ(s->GetMax(slot), -32768) << slot;
    EXPECT_EQ(s->GetMin(slot), 32767) << slot;
    EXPECT_EQ(s->GetAvg(slot), 32767) << slot;
  }
  // Writes outside the day are dropped whole; they must not reach the day cell either.
  s->Add(288, 5);
  s->Add(-1, 5);
  s->RaiseMax(300, 5);
  s->ClearSlot(-2);
  ExpectEmpty(s->DayCell);
}

TEST(StatSeries, FirstValueFillsSlotAndDayCell) {
  auto s = std::make_unique<TStatSeries>();
  s->Add(3, -725);
  for (const TStatCell* c : {&s->Slots[3], &s->DayCell}) {
    EXPECT_EQ(c->Max.Value, -725);
    EXPECT_EQ(c->Min.Value, -725);
    EXPECT_EQ(c->Avg.Value, -725);
    EXPECT_EQ(c->Count, 1);
    EXPECT_EQ(c->Sum, -725);
  }
  ExpectEmpty(s->Slots[2]);
}

// The average is sum / count in integers: -15 / 2 gives -7, not -8, and 5 / 3 gives 1. Three times
// 32767 is 98301, so the sum needs more than 16 bits.
TEST(StatSeries, AveragesTruncateTowardZero) {
  const struct {
    std::vector<int16> Values;
    int16 Max, Min, Avg;
  } cases[] = {
      {{7, 8}, 8, 7, 7},
      {{-7, -8}, -7, -8, -7},
      {{1, 2, 2}, 2, 1, 1},
      {{-1, -2, -2}, -1, -2, -1},
      {{-3, 4}, 4, -3, 0},
      {{32767, 32767, 32767}, 32767, 32767, 32767},
      // -32768 is the marker of a cell without data: such readings are kept one above it.
      {{-32768, -32768}, -32767, -32767, -32767},
  };
  for (const auto& c : cases) {
    auto s = std::make_unique<TStatSeries>();
    for (int16 v : c.Values) {
      s->Add(10, v);
      // Both slots get the same values, so the day's sum and count double and its average stays
      // equal to the slot's.
      s->Add(11, v);  // the day cell sees both slots
    }
    EXPECT_EQ(s->GetMax(10), c.Max);
    EXPECT_EQ(s->GetMin(10), c.Min);
    EXPECT_EQ(s->GetAvg(10), c.Avg);
    EXPECT_EQ(s->DayCell.Avg.Value, c.Avg);
    EXPECT_EQ(s->DayCell.Count, static_cast<int32>(2 * c.Values.size()));
  }
}

// A value that does not pass the present extreme changes nothing: 40 leaves the maximum at 50, 60
// raises it. The average and the day cell keep to what Add gave them.
TEST(StatSeries, RaiseMaxLowerMinTouchOnlyTheSlot) {
  auto s = std::make_unique<TStatSeries>();
  s->Add(0, 50);
  s->RaiseMax(0, 40);
  s->RaiseMax(0, 60);
  s->LowerMin(0, 55);
  s->LowerMin(0, 45);
  EXPECT_EQ(s->GetMax(0), 60);
  EXPECT_EQ(s->GetMin(0), 45);
  EXPECT_EQ(s->GetAvg(0), 50);
  EXPECT_EQ(s->DayCell.Max.Value, 50);
  EXPECT_EQ(s->DayCell.Min.Value, 50);
}

// Plain Add and RaiseMax leave a wind series empty, since they carry no direction; TakeWind is the
// way in. Its average here is (120 + 120 + 80) / 3, cut to 106.
TEST(WindSeries, SpeedEntersOnlyWithItsDirection) {
  auto w = std::make_unique<TWindSeries>();
  w->Add(1, 100);
  w->RaiseMax(1, 100);
  EXPECT_EQ(w->GetMax(1), -32768);
  w->TakeWind(1, 120, 40);
  w->TakeWind(1, 120, 270);  // an equal maximum keeps the first direction
  w->TakeWind(1, 80, 90);
  EXPECT_EQ(w->GetMax(1), 120);
  EXPECT_EQ(w->GetDirAtMax(1), 40);
  EXPECT_EQ(w->DayCell.DirAtMax.Value, 40);
  EXPECT_EQ(w->GetMin(1), 80);
  EXPECT_EQ(w->GetAvg(1), 106);
  w->LowerMin(1, 10);
  EXPECT_EQ(w->GetMin(1), 10);
  w->ClearSlot(1);
  ExpectEmpty(w->Slots[1]);
  ExpectEmpty(w->DayCell);
  // A cleared direction is 0, which is also a valid direction, so only the speed's marker shows
  // that the slot is empty.
  EXPECT_EQ(w->GetDirAtMax(1), 0);
  EXPECT_EQ(w->DayCell.DirAtMax.Value, 0);
}

// The wind maxima of some slots of a day: {slot, speed, direction}.
struct TWindSlot {
  int16 Slot, Speed, Dir;
};

// The window is the N slots that end at First, cut off at slot 0: First 5 with N 2 looks at slots
// 4 and 5, and N 3 adds slot 3.
TEST(DaySet, PeakGust) {
  const struct {
    std::vector<TWindSlot> Slots;
    int16 First, N, Gust, Dir;
  } cases[] = {
      {{}, 5, 2, 0, 0},
      {{{4, 120, 40}, {5, 120, 270}}, 5, 2, 120, 270},   // a tie goes to the newer slot
      {{{4, 130, 40}, {5, 120, 270}}, 5, 2, 130, 40},
      {{{3, 200, 10}, {5, 120, 270}}, 5, 2, 120, 270},   // slot 3 lies outside the window
      {{{3, 200, 10}, {5, 120, 270}}, 5, 3, 200, 10},
      {{{0, 90, 180}, {1, 50, 20}}, 0, 2, 90, 180},      // nothing below slot 0
      {{{287, 75, 300}}, 287, 1, 75, 300},
      {{{5, -20, 100}}, 5, 2, 0, 0},                     // a negative speed never wins
  };
  for (const auto& c : cases) {
    auto set = std::make_unique<TDaySet>();
    for (const auto& s : c.Slots) set->WindSpeed.TakeWind(s.Slot, s.Speed, s.Dir);
    auto wx = std::make_unique<TWxData>();
    // Values no case expects, so that a calm or empty window must be seen to write 0 over them.
    wx->GustS.Value = 999;
    wx->GustD.Value = 99;
    set->PeakGust(c.First, c.N, *wx);
    EXPECT_EQ(wx->GustS.Value, c.Gust) << "from " << c.First << " over " << c.N;
    EXPECT_EQ(wx->GustD.Value, c.Dir) << "from " << c.First << " over " << c.N;
  }
}

TEST(DaySet, ClearAndCopy) {
  auto a = std::make_unique<TDaySet>();
  auto b = std::make_unique<TDaySet>();
  a->Pressure.Add(0, 10130);
  a->TempIndoor.Add(100, 700);
  a->TempOutdoor.Add(200, -50);
  a->TempOutdoor.Add(200, -51);
  a->WindSpeed.TakeWind(287, 120, 270);
  a->DayNumber = 42;
  a->Year = 1997;
  // Copying a set onto itself must leave its data in place.
  a->CopyFrom(*a);
  EXPECT_EQ(a->Pressure.GetMax(0), 10130);

  // A value in a slot that is empty in the source, to show that the copy overwrites it.
  b->Pressure.Add(5, 1);
  b->CopyFrom(*a);
  EXPECT_EQ(b->Pressure.GetMax(5), -32768);  // every cell is copied, empty ones too
  EXPECT_EQ(b->Pressure.GetAvg(0), 10130);
  EXPECT_EQ(b->TempIndoor.GetAvg(100), 700);
  EXPECT_EQ(b->TempOutdoor.Slots[200].Count, 2);
  EXPECT_EQ(b->TempOutdoor.Slots[200].Sum, -101);
  EXPECT_EQ(b->TempOutdoor.DayCell.Min.Value, -51);
  EXPECT_EQ(b->WindSpeed.GetDirAtMax(287), 270);
  EXPECT_EQ(b->WindSpeed.DayCell.DirAtMax.Value, 270);
  EXPECT_EQ(b->DayNumber, 42);
  EXPECT_EQ(b->Year, 1997);

  a->Clear();
  // The casts give the braced list one element type, which the loop needs to deduce it.
  for (const TDaySeries* s : {static_cast<const TDaySeries*>(&a->Pressure), static_cast<const TDaySeries*>(&a->TempIndoor),
                              static_cast<const TDaySeries*>(&a->TempOutdoor), static_cast<const TDaySeries*>(&a->WindSpeed)})
    for (int16 i = 0; i < 288; ++i) ASSERT_EQ(s->GetMax(i), -32768);
  ExpectEmpty(a->Pressure.DayCell);
  ExpectEmpty(a->WindSpeed.DayCell);
  EXPECT_EQ(a->WindSpeed.GetDirAtMax(287), 0);
  EXPECT_EQ(a->DayNumber, 0);
  EXPECT_EQ(a->Year, 0);
  EXPECT_EQ(b->WindSpeed.GetMax(287), 120);  // the copy is its own
}

using DaySetUpdate = WxTest;

// Update takes the slot from the minute, 1439 / 5 = 287, and returns it. The second record has an
// earlier minute, 1435, but falls in the same slot, so both are counted there; its equal speed
// leaves the first direction, 40, in place.
TEST_F(DaySetUpdate, TakesReadingsIntoTheSlotOfTheMinute) {
  Wx->Time.Value = 1439;
  Wx->Pres.Value = 10132;
  Wx->TempI.Value = 700;
  Wx->TempO.Value = -15;
  Wx->WindS.Value = 120;
  Wx->WindD.Value = 40;
  EXPECT_EQ(Wx->Today.Update(*Wx), 287);
  Wx->WindS.Value = 120;
  Wx->WindD.Value = 270;
  Wx->Time.Value = 1435;
  EXPECT_EQ(Wx->Today.Update(*Wx), 287);
  const TDaySet& t = Wx->Today;
  EXPECT_EQ(t.Pressure.GetAvg(287), 10132);
  EXPECT_EQ(t.TempIndoor.GetAvg(287), 700);
  EXPECT_EQ(t.TempOutdoor.GetAvg(287), -15);
  EXPECT_EQ(t.WindSpeed.GetMax(287), 120);
  EXPECT_EQ(t.WindSpeed.GetDirAtMax(287), 40);
  EXPECT_EQ(t.WindSpeed.DayCell.Count, 2);
  EXPECT_EQ(t.Pressure.DayCell.Count, 2);
  EXPECT_EQ(t.Pressure.GetMax(286), -32768);
}
}  // namespace
