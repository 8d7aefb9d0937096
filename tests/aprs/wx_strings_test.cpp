// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/wx_strings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/example_readings.h"
#include "tests/support/pty.h"
#include "weather/wxdata.h"

namespace {

TReading& ReadingOf(TWxData& wx, char tag) {
  switch (tag) {
    case 'T': return wx.TempO;
    case 'H': return wx.HumO;
    case 'P': return wx.Pres;
    case 'D': return wx.WindD;
    case 'S': return wx.WindS;
    case 'R': return wx.Rain;
    default: return wx.GustS;
  }
}

// The readings of the example report: the 15th at 14:05, wind 270 at 8 mph, 45 F,
// rain 12, 1013 mbar, 65 %, gust 15 mph.
struct WxStrings : ::testing::Test {
  TScratchDir Dir;
  TWxData Wx;
  void SetUp() override { SetExampleReadings(Wx); }
};

// The builders only build: nothing is written anywhere, and the same readings give the
// same string every time.
TEST_F(WxStrings, ReportAndBeaconOfTheExample) {
  const std::string r = BuildWxReport(Wx, "4000.00N", "09000.00W");
  EXPECT_EQ(r, "/151405/4000.00N/09000.00W_270/008/T045/R...p012b0013h65g015U2k\r");
  EXPECT_EQ(r.size(), 64u);
  EXPECT_EQ(BuildWxReport(Wx, "4000.00N", "09000.00W"), r);

  Wx.Time.Value = 14 * 60 + 7;
  EXPECT_EQ(BuildBeacon(Wx, ""), "/151407/Skelvane v0.1:\r");
  EXPECT_EQ(BuildBeacon(Wx, nullptr), "/151407/Skelvane v0.1:\r");
  EXPECT_EQ(BuildBeacon(Wx, "Home QTH 73"), "/151407/Skelvane v0.1:Home QTH 73\r");
  EXPECT_TRUE(Dir.Names().empty());
}

TEST_F(WxStrings, LogLineNamesTheMinuteAndTheKind) {
  EXPECT_EQ(LogLine(14 * 60 + 5, "WxData", "/151405/x\r"), "14:05 WxData string built: /151405/x\r\r\n");
  EXPECT_EQ(LogLine(7, "Beacon", "/150007/Skelvane v0.1:\r"), "00:07 Beacon string built: /150007/Skelvane v0.1:\r\r\n");
}

TEST_F(WxStrings, NumberFieldsFillWithZerosBeforeTheSign) {
  struct {
    int Value, Width;
    const char* Text;
  } cases[] = {{-7, 3, "0-7"}, {5, 3, "005"}, {1234, 3, "1234"}, {-32768, 3, "-32768"}, {0, 2, "00"}, {100, 2, "100"}};
  for (const auto& c : cases) EXPECT_EQ(NumberField(c.Value, c.Width), c.Text) << c.Value;
}

TEST_F(WxStrings, ReportFieldsRoundAndReduceAsTheStationHoldsThem) {
  struct {
    char Reading;  // T outdoor temperature, H humidity, P pressure, D direction, S speed, R rain, G gust
    int16 Value;
    const char* Field;  // what follows the field's tag in the report
  } cases[] = {
      {'T', -74, "/T0-6/"},   // -7.4 F
      {'T', -75, "/T0-7/"},
      {'H', 1000, "h00g"},
      {'H', 995, "h100g"},
      {'H', 999, "h100g"},
      {'P', 10132, "b0013h"},
      {'P', 9987, "b0999h"},
      {'P', 10000, "b1000h"},
      {'P', 10004, "b0000h"},
      {'D', 5, "_005/"},
      {'S', 84, "_270/008/"},
      {'R', 1234, "p1234b"},
      {'G', 32767, "g-3276U2k"},  // 32767 + 5 wraps in 16 bits
  };
  for (const auto& c : cases) {
    TWxData wx;
    wx.Date = Wx.Date;
    wx.Time = Wx.Time;
    wx.WindD.Value = 270;
    ReadingOf(wx, c.Reading).Value = c.Value;
    const std::string r = BuildWxReport(wx, "4000.00N", "09000.00W");
    EXPECT_NE(r.find(c.Field), std::string::npos) << c.Value << " in " << r;
  }
  // An empty position leaves its items empty; the layout stays.
  EXPECT_EQ(BuildWxReport(Wx, "", ""), "/151405//_270/008/T045/R...p012b0013h65g015U2k\r");
}

TEST_F(WxStrings, DueTestAcrossMidnightAndClockChanges) {
  struct {
    int16 Now, Due, Interval;
    bool Due_;
  } cases[] = {
      {0, -1, 10, true},    {1439, -1, 10, true},  {600, 600, 10, true},
      {100, 600, 10, true},  // the clock was set back: D 500 is above the interval
      {600, 610, 10, false}, {600, 601, 10, false},  {600, 611, 10, true},
      {500, -1, 0, false},   // interval 0 switches the string off
  };
  for (const auto& c : cases) EXPECT_EQ(IsDue(c.Now, c.Due, c.Interval), c.Due_) << c.Now << " " << c.Due;
}

}  // namespace
