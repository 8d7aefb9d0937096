// SPDX-License-Identifier: GPL-3.0-or-later
// The slot's statistics the archive keeps: finished when a record of another slot comes,
// with every reading's extremes and average, the gust, the mean direction and the rain.
#include "weather/slot_accumulator.h"

#include <gtest/gtest.h>

#include <vector>

#include "weather/wxdata.h"

namespace {

struct TSample {
  int Minute;
  int16 Speed;  // tenths of mph
  int16 Dir;    // degrees
  int16 TempO = 700;
  int16 Rain = 0;
};

void Set(TWxData& wx, const TSample& s) {
  wx.Year.Value = 2026;
  wx.Date.Value = 10;
  wx.Time.Value = static_cast<int16>(s.Minute);
  wx.WindS.Value = s.Speed;
  wx.WindD.Value = s.Dir;
  wx.TempO.Value = s.TempO;
  wx.Rain.Value = s.Rain;
}

// The slot the samples make, finished by a record of the next slot.
TArchiveSlot Finished(const std::vector<TSample>& samples) {
  TWxData wx;
  TSlotAccumulator acc;
  for (const TSample& s : samples) {
    Set(wx, s);
    EXPECT_FALSE(acc.Take(wx, 0)) << "minute " << s.Minute;
  }
  Set(wx, {samples.back().Minute / MinutesPerSlot * MinutesPerSlot + MinutesPerSlot, 0, 0});
  const auto slot = acc.Take(wx, 1767225600);
  EXPECT_TRUE(slot);
  return slot.value_or(TArchiveSlot{});
}

TEST(SlotAccumulator, TheWindsMeanDirectionIsAVectorMean) {
  struct {
    const char* Name;
    std::vector<TSample> Samples;
    std::optional<int16> Mean;
  } cases[] = {
      {"across north", {{600, 50, 350}, {601, 50, 10}}, 0},
      {"east and south", {{600, 50, 90}, {601, 50, 180}}, 135},
      {"a calm record points nowhere", {{600, 50, 270}, {601, 0, 90}}, 270},
      {"all calm: none", {{600, 0, 90}, {601, 0, 180}}, std::nullopt},
      {"opposite winds cancel: none", {{600, 50, 0}, {601, 50, 180}}, std::nullopt},
      {"just west of north stays below 360", {{600, 50, 359}, {601, 50, 359}}, 359},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TArchiveSlot slot = Finished(c.Samples);
    EXPECT_EQ(c.Mean, slot.WindDirAvg);
  }
}

TEST(SlotAccumulator, ExtremesGustRainAndTheKey) {
  const TArchiveSlot slot = Finished({{1435, 40, 200, 705, 12},
                                      {1436, 90, 250, 698, 13},
                                      {1437, 90, 260, 712, 13},  // an equal gust keeps the first direction
                                      {1439, 10, 240, 701, 15}});
  EXPECT_EQ(2026, slot.Year);
  EXPECT_EQ(10, slot.DayNumber);
  EXPECT_EQ(287, slot.Slot);
  EXPECT_EQ(1767225600, slot.UtcSeconds);
  ASSERT_TRUE(slot.TempOutdoor);
  EXPECT_EQ(698, slot.TempOutdoor->Min);
  EXPECT_EQ(712, slot.TempOutdoor->Max);
  EXPECT_EQ((705 + 698 + 712 + 701) / 4, slot.TempOutdoor->Avg);
  ASSERT_TRUE(slot.WindSpeed);
  EXPECT_EQ(10, slot.WindSpeed->Min);
  EXPECT_EQ(57, slot.WindSpeed->Avg);
  EXPECT_EQ(90, slot.GustSpeed);
  EXPECT_EQ(250, slot.GustDir);
  EXPECT_EQ(15, slot.RainCount);  // the count at the slot's end
  EXPECT_EQ(1439, slot.LastMinute);
  EXPECT_EQ('F', slot.TempUnit);
  EXPECT_EQ("mph", slot.SpeedUnit);
  EXPECT_EQ("mbar", slot.PressureUnit);
}

TEST(SlotAccumulator, AClockSetBackOrANewDayEndsTheSlotToo) {
  TWxData wx;
  TSlotAccumulator acc;
  Set(wx, {700, 10, 0});
  EXPECT_FALSE(acc.Take(wx, 0));
  Set(wx, {640, 10, 0});  // the clock set back an hour
  const auto back = acc.Take(wx, 0);
  ASSERT_TRUE(back);
  EXPECT_EQ(140, back->Slot);
  wx.Date.Value = 11;  // the same minute of the next day
  const auto next = acc.Take(wx, 0);
  ASSERT_TRUE(next);
  EXPECT_EQ(10, next->DayNumber);
  EXPECT_EQ(128, next->Slot);
}

}  // namespace
