// SPDX-License-Identifier: GPL-3.0-or-later
// The standard layout's builders: the complete weather report and the status beacon.
#include "aprs/standard_strings.h"

#include <gtest/gtest.h>

#include "tests/support/pty.h"
#include "tests/support/standard_rows.h"
#include "weather/wxdata.h"

namespace {

// Each test fills a fresh TWxData and a TRainFigures, has the builder make the text and compares
// it with the exact bytes expected. Weather readings go in as tenths and come out as whole units,
// while rain goes in unscaled. The shared rows check whole reports, the edge table checks one
// field at a time, and the last two tests check the stamp, the field order and the status beacon.
TEST(StandardStrings, TableOfReadingsAndRainHistories) {
  TScratchDir dir;
  for (const TStandardRow& row : StandardRows()) {
    TWxData wx;
    SetRowReadings(wx, row);
    const std::string r = BuildStandardWxReport(wx, RainOf(row), StandardRowsUtc, "4000.00N", "09000.00W");
    EXPECT_EQ(r, std::string(row.Report) + "\r") << row.Name;
    // Every field has its fixed width: the report is as long as the example.
    EXPECT_EQ(r.size(), 67u) << row.Name;
  }
  EXPECT_TRUE(dir.Names().empty()) << "the builder only builds";
}

TEST(StandardStrings, FieldsKeepTheirWidthAtTheEdges) {
  struct {
    char Reading;  // T temperature, H humidity, P pressure, D direction, S speed, G gust, R rain
    int16 Value;
    // The text runs on to the next field's tag, so a field that grew or shrank would not match.
    // Temperature -75 is -7.5, rounds away from zero to -8 and gives "t-08r"; -74 gives "t-07r".
    const char* Field;
  } cases[] = {
      {'T', -75, "t-08r"},  {'T', -74, "t-07r"},  {'T', -4, "t000r"},   {'T', 4, "t000r"},
      {'T', -999, "t-99r"}, {'T', -1200, "t-99r"}, {'T', 9994, "t999r"}, {'T', 32767, "t999r"},
      {'H', 0, "h01b"},     {'H', 994, "h99b"},   {'H', 995, "h00b"},   {'H', 1200, "h00b"},
      {'P', 0, "b00000U"},  {'P', -5, "b00000U"}, {'P', 32767, "b32767U"},
      {'D', 0, "_360/"},    {'D', 1, "_001/"},    {'D', 359, "_359/"},  {'D', 400, "_360/"},
      {'S', 4, "/000g"},    {'S', 5, "/001g"},    {'S', 9995, "/999g"}, {'S', -20, "/...g"},
      {'G', 32767, "g999t"},
      {'R', 0, "r000p"},    {'R', 999, "r999p"},  {'R', 1000, "r999p"},  {'R', UnknownRain, "r...p"},
  };
  for (const auto& c : cases) {
    TWxData wx;
    // A valid 50.0 % for each case; the H rows overwrite it.
    wx.HumO.Value = 500;
    TRainFigures rain{0, 0, 0};
    switch (c.Reading) {
      case 'T': wx.TempO.Value = c.Value; break;
      case 'H': wx.HumO.Value = c.Value; break;
      case 'P': wx.Pres.Value = c.Value; break;
      case 'D': wx.WindD.Value = c.Value; break;
      case 'S': wx.WindS.Value = c.Value; break;
      case 'G': wx.WindPeak.Take(wx.RunMinute(), c.Value); break;
      // Only the last hour's figure changes: 1000 is held at 999, and UnknownRain becomes dots.
      default: rain.LastHour = c.Value; break;
    }
    const std::string r = BuildStandardWxReport(wx, rain, StandardRowsUtc, "4000.00N", "09000.00W");
    EXPECT_NE(r.find(c.Field), std::string::npos) << c.Reading << " " << c.Value << " in " << r;
    // 50 fixed characters, the closing CR among them, plus 8 of latitude and 9 of longitude.
    EXPECT_EQ(r.size(), 67u) << r;
  }
}

TEST(StandardStrings, StampIsTheUtcClockGivenAndTheRainFieldsKeepTheirOrder) {
  TWxData wx;
  wx.HumO.Value = 500;
  wx.WindPeak.Take(wx.RunMinute(), 0);
  // Three different figures, so that swapped rain fields would show.
  const TRainFigures rain{1, 22, 333};
  EXPECT_EQ(BuildStandardWxReport(wx, rain, {1, 0, 7}, "", ""), "/010007z/_360/000g000t000r001p022P333h50b00000U2k\r");
  // Null positions count as empty ones: the slash between them stays.
  EXPECT_EQ(BuildStandardWxReport(wx, rain, {31, 23, 59}, nullptr, nullptr).substr(0, 10), "/312359z/_");
}

TEST(StandardStrings, BeaconIsAStatusReport) {
  EXPECT_EQ(BuildStatusBeacon(StandardRowsUtc, StandardBeaconText), std::string(StandardBeacon) + "\r");
  EXPECT_EQ(BuildStatusBeacon({1, 0, 0}, ""), ">010000zSkelvane v0.1:\r");
  EXPECT_EQ(BuildStatusBeacon({9, 8, 7}, nullptr), ">090807zSkelvane v0.1:\r");
}

}  // namespace
