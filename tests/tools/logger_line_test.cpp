// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/logger_line.h"

#include <gtest/gtest.h>

#include "weather/logger_record.h"

namespace {

// A line is two marks and ten fields of four digits, 42 characters, with no line end. Small values
// are padded with zeros: 364 becomes 016C and 1439 becomes 059F.
TEST(LoggerLine, FieldsAsFourUpperCaseHexDigitsEach) {
  const struct {
    TLoggerFields Fields;
    const char* Line;
  } cases[] = {
      {{0x0094, 0x00B9, 0x0189, 0x0BBD, 0x2768, 0x02C6, 0x01D3, 0x017E, 0x0163, 0x0384},
       "!!009400B901890BBD276802C601D3017E01630384"},
      {{}, "!!0000000000000000000000000000000000000000"},
      {{0xFFFF, 0xABCD, 0xFFF6, 0x8000, 1, 0x10, 0x100, 0x1000, 364, 1439},
       "!!FFFFABCDFFF680000001001001001000016C059F"},
  };
  for (const auto& c : cases) {
    const std::string line = LoggerLine(c.Fields);
    EXPECT_EQ(line, c.Line);
    // The receiver reads each field back as it was given.
    TLoggerRecord rec(line.c_str());
    // Reading back also covers values from 0x8000 up, such as 0xFFF6, which must not change on the
    // way.
    ASSERT_EQ(rec.Valid, 1) << line;
    for (int16 i = 0; i < LoggerFieldCount; ++i) EXPECT_EQ(rec.Field(static_cast<TLoggerField>(i)), c.Fields[i]) << line << " field " << i;
  }
}

}  // namespace
