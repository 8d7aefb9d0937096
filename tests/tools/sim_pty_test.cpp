// SPDX-License-Identifier: GPL-3.0-or-later
// The simulators' I/O over real pseudo-terminals, the way the program meets them.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/pty.h"
#include "tests/tools/lines.h"
#include "tools/sim/sim_device.h"
#include "tools/sim/station_runner.h"
#include "tools/sim/tnc_runner.h"
#include "weather/logger_record.h"

namespace {

// Reads until `want` has arrived or the time is up.
std::string ReadUntil(int fd, const std::string& want, int timeoutMs) {
  std::string got;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while ((want.empty() || got.find(want) == std::string::npos) && std::chrono::steady_clock::now() < end) {
    char buf[512];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0)
      got.append(buf, static_cast<size_t>(n));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return got;
}

std::string FileText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Split writes and junk arrive on a device we are given and reassemble into records;
// the log holds exactly the records sent.
TEST(StationSimPty, SplitLinesReassembleOnAGivenDevice) {
  TScratchDir dir;
  TTestPty line;
  TStationOptions o;
  o.Device = line.Path();
  o.LogFile = dir.Path() + "/sent.log";
  o.IntervalMs = 10;
  o.Speed = 6000;  // a station minute per record
  o.Split = o.Garbage = o.CrLf = true;
  o.HasStart = true;
  o.StartDay = 100;
  o.StartMinute = 600;
  o.Count = 6;
  TSimDevice device;
  std::string error;
  ASSERT_TRUE(device.OpenPath(o.Device, 2400, error)) << error;
  std::atomic<bool> stop{false};
  ASSERT_EQ(RunStation(o, device, stop), 6);
  std::string got = ReadUntil(line.MasterFd(), "", 200);

  std::vector<int> minutes;
  std::string records;
  for (const std::string& l : ChannelLines(got)) {
    TLoggerRecord rec(l.c_str());
    if (!rec.Valid) continue;
    minutes.push_back(static_cast<int>(rec.Field(TLoggerField::Minute)));
    records += l + "\n";
  }
  EXPECT_EQ(minutes, (std::vector<int>{600, 601, 602, 603, 604, 605}));
  EXPECT_EQ(FileText(o.LogFile), records);
}

// With --hold the station falls silent after its records and keeps the line open
// until it is stopped, so the program sees no hangup.
TEST(StationSimPty, HoldKeepsTheLineOpenAfterTheCount) {
  TTestPty line;
  TStationOptions o;
  o.Device = line.Path();
  o.IntervalMs = 10;
  o.Count = 3;
  o.Hold = true;
  TSimDevice device;
  std::string error;
  ASSERT_TRUE(device.OpenPath(o.Device, 2400, error)) << error;
  std::atomic<bool> stop{false};
  std::atomic<long> sent{-2};
  std::thread runner([&] { sent = RunStation(o, device, stop); });
  std::string got = ReadUntil(line.MasterFd(), "", 1000);
  EXPECT_EQ(ChannelLines(got).size(), 3u);
  EXPECT_EQ(sent.load(), -2) << "still holding";
  stop = true;
  runner.join();
  EXPECT_EQ(sent.load(), 3);
}

// A TNC set to 4800 stays silent while the program's side runs at another speed, and
// records everything it hears.
TEST(TncSimPty, AnswersOnlyAtItsSpeed) {
  TScratchDir dir;
  TSimDevice device;
  std::string error;
  ASSERT_TRUE(device.CreatePty(error)) << error;
  TTncOptions o;
  o.Baud = 4800;
  o.RecordFile = dir.Path() + "/received.bin";
  o.MonitorFile = dir.Path() + "/monitor.txt";
  std::atomic<bool> stop{false};
  std::ostringstream monitor, log;
  std::thread run([&] { RunTnc(o, device, stop, monitor, log); });

  int fd = open(device.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  auto setSpeed = [&](speed_t s) {
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, s);
    tcsetattr(fd, TCSANOW, &t);
  };
  setSpeed(B1200);
  ASSERT_EQ(write(fd, "\x03" "ECHO\r", 6), 6);
  EXPECT_EQ(ReadUntil(fd, "", 400), "");
  setSpeed(B4800);
  ASSERT_EQ(write(fd, "\x03" "ECHO\r", 6), 6);
  EXPECT_EQ(ReadUntil(fd, "ECHO\r\ncmd:", 2000), "\r\ncmd:ECHO\r\ncmd:");
  ASSERT_EQ(write(fd, "CONV\r/151405/Skelvane v0.1:\r", 28), 28);
  EXPECT_EQ(ReadUntil(fd, "CONV\r\n", 2000), "CONV\r\n");  // converse mode: no echo
  for (int i = 0; i < 100 && FileText(o.MonitorFile).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop = true;
  run.join();
  close(fd);

  EXPECT_EQ(monitor.str(), "N0CALL>APRS,WIDE2-2:/151405/Skelvane v0.1:\n");
  EXPECT_EQ(FileText(o.MonitorFile), monitor.str());
  EXPECT_EQ(FileText(o.RecordFile), "\x03" "ECHO\r\x03" "ECHO\rCONV\r/151405/Skelvane v0.1:\r");
}

}  // namespace
