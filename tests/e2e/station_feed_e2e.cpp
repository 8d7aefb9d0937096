// SPDX-License-Identifier: GPL-3.0-or-later
// The real program with the station simulator: it finds the station, follows it
// live, keeps its day files and continues the day after a restart.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/headless/headless.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/station_run.h"
#include "tests/support/pty.h"
#include "weather/wxdata.h"

namespace {
struct StationFeedE2E : ::testing::Test {
  TXvfb X;
  TScratchDir Dir;
  void SetUp() override { ASSERT_TRUE(X.Ok()); }

  // Runs the program with a station that sends `records` records and then unplugs;
  // returns the records the station sent.
  std::vector<std::string> RunWithStation(const std::vector<std::string>& simArgs, size_t records,
                                          const std::string& tz = "") {
    const std::string run = std::to_string(++Runs);
    std::string log = Dir.Path() + "/station-" + run + ".log";
    std::string err = Dir.Path() + "/program-" + run + ".err";
    std::vector<std::string> args = simArgs;
    args.insert(args.end(), {"--log", log, "--count", std::to_string(records), "--hold"});
    std::map<std::string, std::string> simEnv;
    if (!tz.empty()) simEnv["TZ"] = tz;
    TSimulator sim(StationSimPath(), args, "/tmp", simEnv);
    EXPECT_FALSE(sim.Path().empty());
    TChild program({ProgramPath()}, StationEnv(X.Display(), sim.Path(), tz), Dir.Path(), "", err);
    EXPECT_TRUE(WaitTaken(sim, log, records, 60000)) << "the records did not reach the program";
    sim.Process().Stop(SIGTERM);
    EXPECT_TRUE(WaitFor(10000, [&] { return ReadFile(err).find("the weather station is gone") != std::string::npos; }))
        << ReadFile(err);
    EXPECT_TRUE(program.Running()) << "the program ended by itself";
    EXPECT_EQ(program.Stop(SIGTERM), 0);
    return Lines(ReadFile(log));
  }
  int Runs = 0;
};
}  // namespace

TEST_F(StationFeedE2E, DayFileHoldsTheSlotsTheStationSent) {
  auto sent = RunWithStation({"--interval-ms", "150", "--speed", "20"}, 40);
  ASSERT_GT(sent.size(), 10u);
  // The record that identified the station is not taken; all after it are.
  std::vector<std::string> taken(sent.begin() + 1, sent.end());
  int16 day = 0, year = 0;
  std::string expected = ExpectedDay(taken, day, year);
  std::string file = DayFileName(year, day);
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_EQ(ReadFile(file), expected);
}

TEST_F(StationFeedE2E, SecondStartContinuesTheDay) {
  // Both runs at about 10:00 of the computer's day; the second one's station starts half
  // an hour later, so the two runs fill different slots of the same day.
  std::string tz = ZoneWhereNowIs(10, 0);
  auto first = RunWithStation({"--interval-ms", "150", "--speed", "20"}, 26, tz);
  ASSERT_GT(first.size(), 5u);
  int16 day = 0, year = 0;
  ExpectedDay(std::vector<std::string>(first.begin() + 1, first.end()), day, year);
  std::string file = DayFileName(year, day);
  auto a = Lines(ReadFile(file));
  ASSERT_EQ(a.size(), 1160u);

  std::string start = std::to_string(day) + ":10:30";
  auto second = RunWithStation({"--interval-ms", "150", "--speed", "20", "--start", start}, 26, tz);
  ASSERT_GT(second.size(), 5u);
  auto b = Lines(ReadFile(file));
  ASSERT_EQ(b.size(), 1160u);
  // Every slot line of the first run comes back byte for byte; the day cells (the last
  // line of each section) take in the second run's records too.
  int firstSlots = 0, secondSlots = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i % 290 == 0 || i % 290 == 289) continue;
    if (!a[i].empty()) {
      ++firstSlots;
      EXPECT_EQ(b[i], a[i]) << "line " << i + 1;
    } else if (!b[i].empty()) {
      ++secondSlots;
    }
  }
  EXPECT_GT(firstSlots, 0);
  EXPECT_GT(secondSlots, 0) << "the second run added no slot";
}

TEST_F(StationFeedE2E, FastForwardAcrossMidnightLeavesYesterdayComplete) {
  // Local time 23:58 for both the computer and the station, then a station minute
  // every second: midnight comes after 1 to 2 seconds, whatever the seconds are now.
  std::string tz = ZoneWhereNowIs(23, 58);
  auto sent = RunWithStation({"--interval-ms", "100", "--speed", "60"}, 50, tz);
  ASSERT_GT(sent.size(), 20u);
  // Split the records at the rollover, as the program does: the minute going backwards.
  std::vector<std::string> before, after;
  int lastMinute = -1;
  for (size_t i = 1; i < sent.size(); ++i) {
    int minute = std::stoi(sent[i].substr(38, 4), nullptr, 16);
    if (minute < lastMinute || !after.empty())
      after.push_back(sent[i]);
    else
      before.push_back(sent[i]);
    lastMinute = minute;
  }
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty()) << "the station never passed midnight";
  int16 day = 0, year = 0;
  std::string yesterday = ExpectedDay(before, day, year);
  std::string file = DayFileName(year, day);
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_EQ(ReadFile(file), yesterday);
  int16 today = 0, todayYear = 0;
  std::string todayExpected = ExpectedDay(after, today, todayYear);
  EXPECT_EQ(ReadFile(DayFileName(year, today)), todayExpected) << "today's file at shutdown";
}
