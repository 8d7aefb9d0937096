// SPDX-License-Identifier: GPL-3.0-or-later
// The station feed keeps the day on disk through what an unattended station meets:
// clocks set back, noisy records, unreadable and unwritable files, a second program.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dir_lock.h"
#include "tests/app/app_fixture.h"
#include "weather/wxdata.h"
#include "tests/support/files.h"

namespace {

// The lines of a day file without their line ends.
std::vector<std::string> DayLines(const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(name));
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// Slots of the pressure section that hold data.
int PressureSlots(const std::string& name) {
  auto lines = DayLines(name);
  int n = 0;
  for (size_t i = 1; i < lines.size() && i <= 288; ++i) n += lines[i].empty() ? 0 : 1;
  return n;
}

struct DayKeeping : AppTest {
  // The station found on COM1 at 10:00 on day 100 of 2026, then records sent one by one.
  TTestPty* Station = nullptr;
  void SetUp() override {
    AppTest::SetUp();
    SetExitCode(0);
  }
  void TearDown() override {
    AppTest::TearDown();
    SetExitCode(0);
  }
  void Found() { Station = &StationFound(10); }
  void Send(int minute, int day = 100) {
    Station->Send(Record(minute, day) + "\r");
    Pump();
  }
  // Records of minutes from, from + step, ... below to, sent in one go.
  void SendRange(int from, int to, int step) {
    std::string text;
    for (int m = from; m < to; m += step) text += Record(m) + "\r";
    Station->Send(text);
    Pump();
  }
};

// The operator sets the station clock back an hour, and one record's minute reads
// 0x0C1 for 0x2C1: the day goes on, nothing is saved over it, every slot stays.
TEST_F(DayKeeping, MinuteGoingBackInTheDayKeepsTheDay) {
  Found();
  SendRange(601, 1100, 5);
  Send(0x0C1);
  Send(1040);
  Win.reset();
  EXPECT_EQ(PressureSlots("SET26100.SKV"), 100 + 1);
  EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"SET26100.SKV", "SKELVANE.LCK", "skelvane.sdb"}));
}

// One record whose day number lost a bit: not taken, no year added, today's file kept.
TEST_F(DayKeeping, ALowerDayNumberIsABadRecord) {
  Found();
  Send(601);
  Send(606, 100 & ~0x40);
  Send(611);
  EXPECT_EQ(Win->WxData()->Year.Value, 2026);
  EXPECT_EQ(Win->WxData()->Today.Pressure.DayCell.Count, 2);
  Win.reset();
  EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"SET26100.SKV", "SKELVANE.LCK", "skelvane.sdb"}));
  EXPECT_EQ(PressureSlots("SET26100.SKV"), 2);
}

// Each finished slot goes to disk at once: a crash loses at most the slot in progress.
TEST_F(DayKeeping, EveryFinishedSlotIsOnDisk) {
  Found();
  Send(601);
  EXPECT_FALSE(std::filesystem::exists("SET26100.SKV"));  // nothing finished yet
  for (int m = 602; m < 640; ++m) {
    Send(m);
    // Saved when a slot ends: the finished slots and the first record of the new one.
    EXPECT_EQ(PressureSlots("SET26100.SKV"), m < 605 ? 0 : m / 5 - 119) << "minute " << m;
  }
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

// Today's file is there but holds no day (its head is broken): it is put aside before the
// first save, and the day the program keeps goes on in a new file.
TEST_F(DayKeeping, UnreadableFileOfTodayIsKeptAside) {
  const std::string broken = "Pressur\r\n10000 9990 9995\r\n";
  {
    std::ofstream f("SET26100.SKV", std::ios::binary);
    f << broken;
  }
  Found();
  testing::internal::CaptureStderr();
  SendRange(601, 612, 1);
  std::string err = testing::internal::GetCapturedStderr();
  Win.reset();
  EXPECT_EQ(ReadFile("SET26100.SKV.unreadable"), broken);
  EXPECT_EQ(PressureSlots("SET26100.SKV"), 3);
  EXPECT_EQ(err, "skelvane: SET26100.SKV could not be read; it is kept as SET26100.SKV.unreadable\n");
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

// A save that fails says so on standard error, stays quiet in the window, and a failure
// at shutdown makes the exit status non-zero.
TEST_F(DayKeeping, FailedSaveAtShutdownIsReportedAndFailsTheExit) {
  Found();
  SendRange(601, 607, 1);
  ASSERT_TRUE(std::filesystem::exists("SET26100.SKV"));
  std::filesystem::remove("SET26100.SKV");
  std::filesystem::create_directory("SET26100.SKV");  // where the file should be
  testing::internal::CaptureStderr();
  Win.reset();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "skelvane: could not save SET26100.SKV: Is a directory\n");
  EXPECT_TRUE(headless::MessageBoxes().empty());
  EXPECT_EQ(ExitCode(), 1);
}

TEST_F(DayKeeping, GoodShutdownLeavesTheExitStatusAlone) {
  Found();
  Send(601);
  Win.reset();
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(PressureSlots("SET26100.SKV"), 1);
}

// A second program in the directory of a running one: it says so, opens no port and
// ends without touching any file.
TEST_F(DayKeeping, SecondProgramInTheDirectoryStops) {
  TDirectoryLock first("SKELVANE.LCK");
  ASSERT_EQ(first.State, TDirectoryLock::Held);
  { std::ofstream("SET26100.SKV", std::ios::binary) << "the first program's day"; }
  TTestPty& com1 = Present(1);
  testing::internal::CaptureStderr();
  TStationWindow& w = Start();
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].Text, "Skelvane is already running in this directory.");
  EXPECT_EQ(headless::MessageBoxes()[0].Caption, "Error");
  EXPECT_EQ(headless::MessageBoxes()[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(err, "skelvane: already running in this directory; ending\n");
  EXPECT_TRUE(w.CloseRequested());
  EXPECT_EQ(w.Ports()[0], nullptr);
  EXPECT_FALSE(headless::TimerRunning(w, 1));
  com1.Send(Record(600) + "\r");
  Pump();
  Win.reset();
  EXPECT_EQ(ExitCode(), 1);
  EXPECT_EQ(ReadFile("SET26100.SKV"), "the first program's day");
  EXPECT_EQ(Dir.Names(), (std::vector<std::string>{"SET26100.SKV", "SKELVANE.LCK"}));
}

// Once the first program has ended, the next one runs.
TEST_F(DayKeeping, LockIsLetGoAtTheEnd) {
  Present(1);
  Start();
  EXPECT_TRUE(headless::MessageBoxes().empty());
  Win.reset();
  TDirectoryLock next("SKELVANE.LCK");
  EXPECT_EQ(next.State, TDirectoryLock::Held);
}
}  // namespace
