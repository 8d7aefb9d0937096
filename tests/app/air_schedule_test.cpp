// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule that decides when the report and the beacon are built, and logs each one.
#include "app/air_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "aprs/aprs_config.h"
#include "platform/clock.h"
#include "tests/support/example_readings.h"
#include "tests/support/files.h"
#include "tests/support/pty.h"
#include "weather/wxdata.h"

namespace {

// The readings of the example report at the default position, no beacon text.
struct AirSchedule : ::testing::Test {
  TScratchDir Dir;  // no profile: intervals 5 and 10
  TWxData Wx;
  TAprsConfig Config{nullptr};
  TAirSchedule Schedule;
  void SetUp() override {
    SetExampleReadings(Wx);
    std::strcpy(Config.Latitude, "4000.00N");
    std::strcpy(Config.Longitude, "09000.00W");
    Config.ReportLayout = TReportLayout::Classic;  // what a profile without the key gives
  }
};

TEST_F(AirSchedule, ReportFirstThenTheBeaconEachLoggedAsBuilt) {
  ASSERT_EQ(Config.PositInterval, 5);
  ASSERT_EQ(Config.BeaconInterval, 10);
  EXPECT_EQ(Schedule.NextDue(Wx, Config), "/151405/4000.00N/09000.00W_270/008/T045/R...p012b0013h65g015U2k\r");
  EXPECT_EQ(Schedule.NextWxReport, 14 * 60 + 5 + 5);
  EXPECT_EQ(Schedule.NextBeacon, -1);

  Wx.Time.Value = 14 * 60 + 7;
  EXPECT_EQ(Schedule.NextDue(Wx, Config), "/151407/Skelvane v0.1:\r");
  EXPECT_EQ(Schedule.NextBeacon, 14 * 60 + 17);
  EXPECT_EQ(Schedule.NextDue(Wx, Config), "") << "nothing is due";
  std::strcpy(Config.PersonalBeacon, "Home QTH 73");
  Schedule.NextBeacon = -1;
  EXPECT_EQ(Schedule.NextDue(Wx, Config), "/151407/Skelvane v0.1:Home QTH 73\r");

  EXPECT_EQ(ReadFile(AirLogName),
            "14:05 WxData string built: /151405/4000.00N/09000.00W_270/008/T045/R...p012b0013h65g015U2k\r\r\n"
            "14:07 Beacon string built: /151407/Skelvane v0.1:\r\r\n"
            "14:07 Beacon string built: /151407/Skelvane v0.1:Home QTH 73\r\r\n");
}

TEST_F(AirSchedule, DueTimesAcrossMidnight) {
  Config.PositInterval = 10;
  Config.BeaconInterval = 0;  // off
  // Built at 1435 with interval 10: nothing at 1436..1439 and 0..4, built again at 5.
  Wx.Time.Value = 1435;
  EXPECT_NE(Schedule.NextDue(Wx, Config), "");
  EXPECT_EQ(Schedule.NextWxReport, 1445);
  for (int16 now : {1436, 1439, 0, 4}) {
    Wx.Time.Value = now;
    EXPECT_EQ(Schedule.NextDue(Wx, Config), "") << now;
    EXPECT_EQ(Schedule.NextWxReport, 1445);
  }
  Wx.Time.Value = 5;
  EXPECT_NE(Schedule.NextDue(Wx, Config), "");
  EXPECT_EQ(Schedule.NextWxReport, 15);
  EXPECT_EQ(Schedule.NextBeacon, -1);
  // Only the two builds were logged.
  const std::string log = ReadFile(AirLogName);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

TEST_F(AirSchedule, AnUnwritableLogLosesTheLineButNotTheString) {
  std::filesystem::create_directory(AirLogName);  // cannot be opened as a file
  EXPECT_NE(Schedule.NextDue(Wx, Config), "");
  EXPECT_EQ(Schedule.NextWxReport, 14 * 60 + 10);
}

}  // namespace

namespace {

// The standard layout goes through the same schedule and the same log, stamped with
// the computer's UTC clock; the log line keeps the station's minute.
TEST_F(AirSchedule, StandardLayoutSameScheduleAndLog) {
  Config.ReportLayout = TReportLayout::Standard;
  const TUtcTime utc{15, 19, 5};
  SetUtcTimeOverride(&utc);
  FirstRecord = 1;  // no record yet: only the beacon, whose stamp is the computer's
  EXPECT_EQ(Schedule.NextDue(Wx, Config), ">151905zSkelvane v0.1:\r");
  EXPECT_EQ(Schedule.NextWxReport, -1);
  EXPECT_EQ(Schedule.NextDue(Wx, Config), "");

  FirstRecord = 0;
  Wx.RainHistory.Take(Wx.RunMinute(), 12);
  EXPECT_EQ(Schedule.NextDue(Wx, Config), "/151905z4000.00N/09000.00W_270/008g015t045r...p...P...h65b10132U2k\r");
  EXPECT_EQ(Schedule.NextWxReport, 14 * 60 + 10);
  SetUtcTimeOverride(nullptr);
  EXPECT_EQ(ReadFile(AirLogName),
            "14:05 Beacon string built: >151905zSkelvane v0.1:\r\r\n"
            "14:05 WxData string built: /151905z4000.00N/09000.00W_270/008g015t045r...p...P...h65b10132U2k\r\r\n");
}

}  // namespace
