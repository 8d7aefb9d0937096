#include "aprs/wx_strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/pty.h"
#include "weather/wxdata.h"
#include "tests/support/files.h"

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
  void SetUp() override {
    Wx.Date.Value = 14;  // 15 January
    Wx.Time.Value = 14 * 60 + 5;
    Wx.WindD.Value = 270;
    Wx.WindS.Value = 84;
    Wx.TempO.Value = 452;
    Wx.Rain.Value = 12;
    Wx.Pres.Value = 10132;
    Wx.HumO.Value = 650;
    Wx.GustS.Value = 149;
  }
  std::string Report() {
    int16 due = -1;
    const char* r = BuildWxReport(Wx, due, 5, "4000.00N", "09000.00W");
    return r ? r : "(none)";
  }
};

TEST_F(WxStrings, ReportOfTheExampleIs64CharactersAndIsLogged) {
  int16 due = -1;
  const char* r = BuildWxReport(Wx, due, 5, "4000.00N", "09000.00W");
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r, "/151405/4000.00N/09000.00W_270/008/T045/R...p012b0013h65g015U2k\r");
  EXPECT_EQ(std::strlen(r), 64u);
  EXPECT_EQ(r, Wx.ReportText);
  EXPECT_EQ(due, 14 * 60 + 5 + 5);

  Wx.Time.Value = 14 * 60 + 7;
  int16 beaconDue = -1;
  const char* b = BuildBeacon(Wx, beaconDue, 10, "");
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b, "/151407/Skelvane v0.1:\r");
  EXPECT_EQ(b, Wx.BeaconText);
  EXPECT_EQ(beaconDue, 14 * 60 + 17);
  EXPECT_STREQ(BuildBeacon(Wx, beaconDue = -1, 10, "Home QTH 73"), "/151407/Skelvane v0.1:Home QTH 73\r");

  EXPECT_EQ(ReadFile("loginfo.txt"),
            "14:05 WxData string built: /151405/4000.00N/09000.00W_270/008/T045/R...p012b0013h65g015U2k\r\r\n"
            "14:07 Beacon string built: /151407/Skelvane v0.1:\r\r\n"
            "14:07 Beacon string built: /151407/Skelvane v0.1:Home QTH 73\r\r\n");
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
    int16 due = -1;
    const char* r = BuildWxReport(wx, due, 5, "4000.00N", "09000.00W");
    ASSERT_NE(r, nullptr);
    EXPECT_NE(std::string(r).find(c.Field), std::string::npos) << c.Value << " in " << r;
  }
  // An empty position leaves its items empty; the layout stays.
  int16 due = -1;
  EXPECT_STREQ(BuildWxReport(Wx, due, 5, "", ""), "/151405//_270/008/T045/R...p012b0013h65g015U2k\r");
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

  // Built at 1435 with interval 10: nothing at 1436..1439 and 0..4, built again at 5.
  Wx.Time.Value = 1435;
  int16 due = -1;
  ASSERT_NE(BuildWxReport(Wx, due, 10, "4000.00N", "09000.00W"), nullptr);
  EXPECT_EQ(due, 1445);
  for (int16 now : {1436, 1439, 0, 4}) {
    Wx.Time.Value = now;
    EXPECT_EQ(BuildWxReport(Wx, due, 10, "4000.00N", "09000.00W"), nullptr) << now;
    EXPECT_EQ(due, 1445);
  }
  Wx.Time.Value = 5;
  EXPECT_NE(BuildWxReport(Wx, due, 10, "4000.00N", "09000.00W"), nullptr);
  EXPECT_EQ(due, 15);
  // Only the two builds were logged.
  const std::string log = ReadFile("loginfo.txt");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

TEST_F(WxStrings, AnUnwritableLogLosesTheLineButNotTheString) {
  std::filesystem::create_directory("loginfo.txt");  // cannot be opened as a file
  int16 due = -1;
  EXPECT_NE(BuildWxReport(Wx, due, 5, "4000.00N", "09000.00W"), nullptr);
  EXPECT_EQ(due, 14 * 60 + 10);
}

}  // namespace
