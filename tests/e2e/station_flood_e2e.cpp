// SPDX-License-Identifier: GPL-3.0-or-later
// The station's line flooded faster than the program can read it: a thread writes
// 4096-byte blocks to the pseudo-terminal as fast as it takes them (about 100 MB/s),
// of carriage returns, of whole records, of line feeds or of NULs. Both programs, the
// window program and the service, still end on SIGTERM at once, with status 0 and the
// day saved.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tests/e2e/harness.h"
#include "tests/e2e/station_run.h"
#include "tests/support/pty.h"
#include "tools/sim/logger_line.h"

namespace {

constexpr const char Profile[] =
    "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\nLatitude=4903.50N\nLongitude=07201.75W\n"
    "PersonalBeacon=E2E station\nPositInterval=5\nBeaconInterval=10\n";

constexpr size_t FloodBlockBytes = 4096;
constexpr auto FloodBeforeSignal = std::chrono::seconds(5);
// The program is asked to end within a second; the rest is margin for a loaded machine.
constexpr int ExitBoundMs = 3000;
// Records a second apart before the flood, so that the station is found and its feed runs.
constexpr int QuietRecords = 6;
constexpr auto QuietRecordEvery = std::chrono::milliseconds(500);
constexpr int FirstMinute = 10 * 60;  // 10:00, the computer's time in the zone the program runs in
constexpr uint16_t StationDay = 100;

std::string StationRecord(int minute) {
  return LoggerLine({170, 64, 725, 105, 10132, 701, 456, 402, StationDay, static_cast<uint16_t>(minute)});
}

// Writes pattern over and over to the device side of the line, from a thread of its own,
// in blocks of about FloodBlockBytes (whole patterns), as fast as the line takes them.
class TFlood {
public:
  TFlood(int fd, const std::string& pattern) : Fd(fd) {
    while (Block.size() + pattern.size() <= FloodBlockBytes) Block += pattern;
    fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) | O_NONBLOCK);  // so that it can be stopped
    Thread = std::thread([this] { Run(); });
  }
  ~TFlood() {
    Stop = true;
    Thread.join();
  }
  unsigned long long Bytes() const { return Sent; }

private:
  void Run() {
    size_t at = 0;  // the stream stays whole across short writes
    while (!Stop) {
      pollfd p{Fd, POLLOUT, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = write(Fd, Block.data() + at, Block.size() - at);
      if (n > 0) {
        Sent += static_cast<unsigned long long>(n);
        at = (at + static_cast<size_t>(n)) % Block.size();
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        return;
      }
    }
  }
  int Fd;
  std::string Block;
  std::atomic<bool> Stop{false};
  std::atomic<unsigned long long> Sent{0};
  std::thread Thread;
};

std::string ServicePath() { return std::string(SKELVANE_BUILD_DIR) + "/skelvaned"; }

TEST(StationFlood, SigtermEndsBothProgramsAtOnceWithTheDaySaved) {
  const struct {
    const char* What;
    std::string Pattern;
  } floods[] = {
      {"carriage returns", "\r"},
      {"whole records", StationRecord(FirstMinute + QuietRecords) + "\r"},
      {"line feeds", "\n"},
      {"NULs", std::string(1, '\0')},
  };
  unsetenv("DISPLAY");  // only the window program gets one, its own
  for (const bool service : {false, true}) {
    for (const auto& f : floods) {
      SCOPED_TRACE(std::string(service ? "skelvaned" : "skelvane") + ", a flood of " + f.What);
      TScratchDir dir;
      std::ofstream(dir.Path() + "/SKELVANE.INI") << Profile;
      const std::string err = dir.Path() + "/program.err";
      TTestPty station;
      std::unique_ptr<TXvfb> x;
      std::unique_ptr<TChild> program;
      auto env = StationEnv("", station.Path(), ZoneWhereNowIs(FirstMinute / 60, 0));
      if (service) {
        const std::string ports = dir.Path() + "/ports";
        std::ofstream(ports) << "COM1=" << station.Path()
                             << "\nCOM2=/nonexistent/com2\nCOM3=/nonexistent/com3\nCOM4=/nonexistent/com4\n";
        env.erase("DISPLAY");
        program = std::make_unique<TChild>(std::vector<std::string>{ServicePath(), "--ports", ports}, env,
                                           dir.Path(), "", err);
      } else {
        x = std::make_unique<TXvfb>();
        ASSERT_TRUE(x->Ok());
        env["DISPLAY"] = x->Display();
        program = std::make_unique<TChild>(std::vector<std::string>{ProgramPath()}, env, dir.Path(), "", err);
      }
      std::vector<std::string> sent;
      for (int i = 0; i < QuietRecords; ++i) {
        sent.push_back(StationRecord(FirstMinute + i));
        station.Send(sent.back() + "\r");
        std::this_thread::sleep_for(QuietRecordEvery);
      }
      ASSERT_TRUE(program->Running()) << ReadFile(err);
      unsigned long long flooded = 0;
      double ms = 0;
      int status = -1;
      {
        TFlood flood(station.MasterFd(), f.Pattern);
        std::this_thread::sleep_for(FloodBeforeSignal);
        ASSERT_TRUE(program->Running()) << ReadFile(err);
        const auto t0 = std::chrono::steady_clock::now();
        status = program->Stop(SIGTERM, 30000);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        flooded = flood.Bytes();
      }
      std::printf("%s, a flood of %s (%.0f MB): SIGTERM to exit %.0f ms\n", service ? "skelvaned" : "skelvane",
                  f.What, static_cast<double>(flooded) / 1e6, ms);
      EXPECT_EQ(status, 0) << ReadFile(err);
      EXPECT_LT(ms, ExitBoundMs);
      int16 day = 0, year = 0;
      ExpectedDay(sent, day, year);
      EXPECT_FALSE(ReadFile(dir.Path() + "/" + DayFileName(year, day)).empty()) << "the day was not saved";
    }
  }
}

}  // namespace
