// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "weather/logger_record.h"
#include "wx_fixture.h"

namespace {
// Checks a station line on its way from text to readings. The plain tests take TLoggerRecord and
// HexToLong alone, for the line's form, its hex digits and the offsets of its fields. The fixture
// tests then feed a whole line and compare the reading it leaves in Wx, which covers scaling and
// 16-bit wrapping too.
const std::string Forty = "0123456789abcdefABCD0123456789abcdefABCD";

struct TRecognition {
  std::string Line;
  int Valid;
};

TEST(LoggerRecord, RecognisesTwoBangsAndExactly42Characters) {
  const TRecognition cases[] = {
      {"!!" + Forty, 1},
      {"!!" + Forty.substr(1), 0},           // 41
      {"!!" + Forty + "0", 0},               // 43
      {"!x" + Forty, 0},
      {"x!" + Forty, 0},
      {"!!" + std::string(40, 'z'), 1},      // fields are not checked for recognition
      {"", 0},
      {"!", 0},
      {"!!", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TLoggerRecord(c.Line.c_str()).Valid, c.Valid) << c.Line;
  // Null stands outside the table because a std::string cannot be made from it.
  EXPECT_EQ(TLoggerRecord(nullptr).Valid, 0);
}

TEST(LoggerRecord, HexToLong) {
  const struct {
    const char* Text;
    int32 Value;
  } cases[] = {
      {"00ff", 255}, {"00FF", 255}, {"FFFF", 65535}, {"0000", 0}, {"", 0},
      {"12G4", 0},   {"12 4", 0},   {"1\xC3" "4", 0}, {"7fffffff", 0x7fffffff},
      {"123456789", 0x23456789},  // more than eight digits wrap
  };
  for (const auto& c : cases) EXPECT_EQ(HexToLong(c.Text), c.Value) << c.Text;
}

TEST(LoggerRecord, FieldsByOffset) {
  std::string line = "!!0001000200030004000500060007000800090010";
  TLoggerRecord r(line.c_str());
  ASSERT_EQ(r.Valid, 1);
  // Field i is the four hex digits at offset 2 + 4 * i. The tenth, 0010, reads as 16, so it is
  // checked after the loop.
  for (int16 i = 0; i < 9; ++i) EXPECT_EQ(r.Field(static_cast<TLoggerField>(i)), i + 1);
  EXPECT_EQ(r.Field(TLoggerField::Minute), 16);
  std::string bad = "!!00010002000300040005000600070008000912G4";
  TLoggerRecord b(bad.c_str());
  // An unreadable field gives 0, the same as a true zero; FieldReadable tells the two apart.
  EXPECT_EQ(b.Field(TLoggerField::Minute), 0);
  EXPECT_FALSE(b.FieldReadable(TLoggerField::Minute));
  EXPECT_TRUE(b.FieldReadable(TLoggerField::Day));
}

// The conversions of each field into its reading, through a taken record.
struct TConversion {
  int Field;
  unsigned Raw;
  int16 Expected;
};

using LoggerRecordConversion = WxTest;

TEST_F(LoggerRecordConversion, EachFieldIntoItsReading) {
  // Field 0 scales by 1000/1696 and drops the fraction: 170 gives 100.2, kept as 100, while 55575
  // gives 32768, one past an int16, and wraps to -32768. Field 1 scales by 360/255 with no upper
  // limit, so 1000 gives 1411.
  const TConversion cases[] = {
      {0, 0x06A0, 1000}, {0, 170, 100},    {0, 100, 58},         {0, 1, 0},
      {0, 55574, 32767}, {0, 55575, -32768}, {0, 0xFFFF, static_cast<int16>(65535u * 1000u / 1696u)},
      {1, 255, 360},     {1, 128, 180},    {1, 64, 90},          {1, 0, 0},
      {1, 1000, 1411},   {2, 0xFFF6, -10}, {2, 0x8000, -32768},  {3, 105, 105},
      {4, 10132, 10132}, {5, 0x7FFF, 32767}, {6, 456, 456},      {7, 999, 999},
      {8, 364, 364},     {9, 1439, 1439},
  };
  SetClock(23, 126, 9);
  for (const auto& c : cases) {
    // Each record is the first of a run, so any day number is taken as the day.
    FirstRecord = 1;
    Wx = std::make_unique<TWxData>();
    TStationFields f;
    f.Minute = 1439;
    FieldOf(f, c.Field) = c.Raw;
    ASSERT_EQ(Feed(StationLine(f)), TIngestResult::Taken) << "field " << c.Field;
    EXPECT_EQ(ReadingOf(*Wx, c.Field).Value, c.Expected) << "field " << c.Field << " raw " << c.Raw;
  }
}

TEST_F(LoggerRecordConversion, UnreadableFieldReadsAsZero) {
  std::string line = StationLine(TStationFields{});
  line.replace(6, 4, "12G4");  // the wind direction
  ASSERT_EQ(Feed(line), TIngestResult::Taken);
  EXPECT_EQ(Wx->WindD.Value, 0);
}
}  // namespace
