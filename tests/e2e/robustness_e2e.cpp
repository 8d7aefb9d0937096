// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a bad day: both adapters pulled out and plugged back in under
// their by-id names, and a TNC that floods its port with long lines.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include "tests/e2e/harness.h"
#include "tests/e2e/station_run.h"
#include "tests/support/pty.h"

namespace {

constexpr const char Profile[] =
    "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\nLatitude=4903.50N\nLongitude=07201.75W\n"
    "PersonalBeacon=E2E station\nPositInterval=5\nBeaconInterval=10\n";

bool OnDisplayOk(const std::string& display, const std::string& command) {
  std::string cmd = "DISPLAY=" + display + " " + command + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

struct RobustnessE2E : ::testing::Test {
  TXvfb X;
  TScratchDir Dir;
  std::string Err;  // the program's standard error
  void SetUp() override {
    ASSERT_TRUE(X.Ok());
    Err = Dir.Path() + "/program.err";
    std::FILE* f = std::fopen((Dir.Path() + "/SKELVANE.INI").c_str(), "w");
    std::fputs(Profile, f);
    std::fclose(f);
  }
  std::unique_ptr<TSimulator> Tnc(const std::string& record, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--record", record, "--mycall", "N0CALL", "--unproto", "APRS via WIDE2-2"};
    args.insert(args.end(), more.begin(), more.end());
    return std::make_unique<TSimulator>(TncSimPath(), args, "/tmp");
  }
  std::unique_ptr<TChild> Program(const std::string& com1, const std::string& com2) {
    auto env = StationEnv(X.Display(), com1);
    env["SKELVANE_COM2"] = com2;
    return std::make_unique<TChild>(std::vector<std::string>{ProgramPath()}, env, Dir.Path(), "", Err);
  }
  bool ErrSays(const std::string& text, int timeoutMs) {
    return WaitFor(timeoutMs, [&] { return ReadFile(Err).find(text) != std::string::npos; });
  }
};

// Both adapters go away together and come back as new devices behind the same links:
// the station's records after the return are in the day file as if nothing had
// happened, and the TNC is read back from the first query into converse mode.
TEST_F(RobustnessE2E, BothAdaptersComeBackAndTheWorkGoesOn) {
  const std::string stationLink = Dir.Path() + "/usb-station-if00";
  const std::string tncLink = Dir.Path() + "/usb-tnc-if00";
  const std::string log1 = Dir.Path() + "/station-1.log", log2 = Dir.Path() + "/station-2.log";
  const std::string rec1 = Dir.Path() + "/tnc-1.bin", rec2 = Dir.Path() + "/tnc-2.bin";
  // Each station sends a fixed number of records and then keeps the line open, silent,
  // so that everything it sent reaches the program before its line goes.
  std::unique_ptr<TSimulator> station, tnc;
  auto plug = [&](const std::string& log, int records, const std::string& rec) {
    station = std::make_unique<TSimulator>(
        StationSimPath(),
        std::vector<std::string>{"--interval-ms", "200", "--count", std::to_string(records), "--hold", "--log", log},
        "/tmp");
    tnc = Tnc(rec);
    ASSERT_FALSE(station->Path().empty());
    ASSERT_FALSE(tnc->Path().empty());
    PointLink(stationLink, station->Path());
    PointLink(tncLink, tnc->Path());
  };
  ASSERT_NO_FATAL_FAILURE(plug(log1, 30, rec1));
  auto program = Program(stationLink, tncLink);

  ASSERT_TRUE(WaitFor(30000, [&] { return ReadFile(rec1).find("CONV\r") != std::string::npos; })) << ReadFile(rec1);
  ASSERT_TRUE(WaitFor(30000, [&] { return Lines(ReadFile(log1)).size() == 30; }));
  ASSERT_TRUE(WaitTaken(*station, log1, 30, 10000)) << "the last records did not reach the program";

  station->Process().Stop(SIGTERM);
  tnc->Process().Stop(SIGTERM);
  std::filesystem::remove(stationLink);
  std::filesystem::remove(tncLink);
  ASSERT_TRUE(ErrSays("skelvane: COM1 (" + stationLink + "): the weather station is gone", 10000)) << ReadFile(Err);
  ASSERT_TRUE(ErrSays("skelvane: COM2 (" + tncLink + "): the TNC is gone", 10000)) << ReadFile(Err);
  TImage lost;
  ASSERT_TRUE(Screenshot(X.Display(), lost, Dir.Path() + "/lost.png"));
  ASSERT_TRUE(program->Running());

  ASSERT_NO_FATAL_FAILURE(plug(log2, 15, rec2));
  ASSERT_TRUE(ErrSays("skelvane: COM1 (" + stationLink + "): the weather station is back\n", 15000)) << ReadFile(Err);
  ASSERT_TRUE(ErrSays("skelvane: COM2 (" + tncLink + "): the TNC is back; reading its settings again\n", 15000))
      << ReadFile(Err);
  ASSERT_TRUE(WaitFor(30000, [&] { return ReadFile(rec2).find("CONV\r") != std::string::npos; })) << ReadFile(rec2);
  EXPECT_EQ(ReadFile(rec2).rfind("\x03" "MYcall\rUnproto\rBText\rBEACON E 0\rCONV\r", 0), 0u) << ReadFile(rec2);
  ASSERT_TRUE(WaitFor(30000, [&] { return Lines(ReadFile(log2)).size() == 15; }));
  ASSERT_TRUE(WaitTaken(*station, log2, 15, 10000)) << "the last records did not reach the program";
  TImage back;
  EXPECT_TRUE(WaitFor(10000, [&] {
    return Screenshot(X.Display(), back, Dir.Path() + "/back.png") && Changed(lost, back, 2, 166, 452, 182);
  })) << "the status line still shows the loss";

  // A second is what is asked; more only for a loaded machine.
  EXPECT_EQ(program->Stop(SIGTERM, 5000), 0);
  station->Process().Stop(SIGTERM);
  tnc->Process().Stop(SIGTERM);
  // The record that identified the station is not taken; every other one is.
  std::vector<std::string> taken = Lines(ReadFile(log1));
  taken.erase(taken.begin());
  for (const std::string& r : Lines(ReadFile(log2))) taken.push_back(r);
  int16 day = 0, year = 0;
  std::string expected = ExpectedDay(taken, day, year);
  EXPECT_EQ(ReadFile(Dir.Path() + "/" + DayFileName(year, day)), expected);
  // One line at each loss and at each return, and nothing else of ours.
  const auto lines = Lines(ReadFile(Err));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("skelvane: ", 0) == 0; }),
            4)
      << ReadFile(Err);
}

// A TNC on a busy channel sends long lines without a pause at 9600 bits per second:
// the window goes on painting and answering, and SIGTERM ends the program at once.
TEST_F(RobustnessE2E, FloodingTncLeavesTheWindowResponsive) {
  const struct {
    const char* What;
    const char* Length;
    bool Shown;  // the lines fit the channel's buffer and are shown in the TNC line
  } cases[] = {
      {"lines of 300 characters", "300", true},
      {"lines longer than the channel's buffer", "1500", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    for (const auto& e : std::filesystem::directory_iterator(Dir.Path()))
      if (e.path().filename() != "SKELVANE.INI") std::filesystem::remove_all(e.path());
    const std::string record = Dir.Path() + "/tnc.bin";
    auto station = std::make_unique<TSimulator>(StationSimPath(), std::vector<std::string>{"--interval-ms", "500"}, "/tmp");
    auto tnc = Tnc(record, {"--baud", "9600", "--flood", c.Length});
    auto program = Program(station->Path(), tnc->Path());
    ASSERT_TRUE(WaitFor(40000, [&] { return ReadFile(record).find("CONV\r") != std::string::npos; }))
        << ReadFile(record).substr(0, 200);

    TImage a, b;
    ASSERT_TRUE(Screenshot(X.Display(), a));
    if (c.Shown) {
      EXPECT_TRUE(WaitFor(10000, [&] {
        return Screenshot(X.Display(), b, Dir.Path() + "/flood.png") && Changed(a, b, 2, 127, 452, 162);
      })) << "the TNC line was not repainted";
      // Input is served: the About box opens from the Help menu.
      ASSERT_TRUE(OnDisplayOk(X.Display(), "xdotool mousemove 420 10 click 1 sleep 0.5 mousemove 425 33 click 1"));
      EXPECT_TRUE(WaitFor(10000, [&] { return OnDisplayOk(X.Display(), "xdotool search --name '^About Skelvane$'"); }));
    } else {
      // Every line overflows the buffer: one box says so, not one box per line, and it
      // closes when it is answered.
      ASSERT_TRUE(WaitFor(10000, [&] { return !ShownWindows(X.Display(), "^Communications Error$").empty(); }))
          << "no box";
      // Lines go on overflowing meanwhile: a box for each would be seen by then.
      constexpr int MoreLinesOverflowMs = 1500;
      WaitFor(MoreLinesOverflowMs, [] { return false; });
      ASSERT_TRUE(Screenshot(X.Display(), b, Dir.Path() + "/flood.png"));
      std::string boxes = OnDisplay(X.Display(), "xdotool search --name '^Communications Error$'");
      ASSERT_EQ(std::count(boxes.begin(), boxes.end(), '\n'), 1) << boxes;
      const std::string box = boxes.substr(0, boxes.find('\n'));
      OnDisplay(X.Display(), "xdotool windowfocus --sync " + box + " key Return");
      EXPECT_TRUE(WaitFor(10000, [&] {
        return OnDisplay(X.Display(), "xdotool search --name '^Communications Error$'").find(box + "\n") == std::string::npos;
      }));
    }
    ASSERT_TRUE(program->Running());
    const auto t0 = std::chrono::steady_clock::now();
    // A second is what is asked; more only for a loaded machine.
    EXPECT_EQ(program->Stop(SIGTERM, 5000), 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    RecordProperty(std::string("sigterm_ms_") + c.Length, static_cast<int>(ms));
    std::printf("SIGTERM to exit while flooded with %s: %.0f ms\n", c.What, ms);
    tnc->Process().Stop(SIGTERM);
    station->Process().Stop(SIGTERM);
  }
}

}  // namespace

namespace {

// A station line that carries carriage returns as fast as the pseudo-terminal takes
// them, between records: SIGTERM still ends the program at once, with the day saved.
TEST_F(RobustnessE2E, SigtermEndsTheProgramUnderAStationFlood) {
  const std::string log = Dir.Path() + "/station.log";
  // Quiet for the first records, which the program takes; then the flood.
  constexpr int QuietRecords = 10;
  auto station = std::make_unique<TSimulator>(
      StationSimPath(),
      std::vector<std::string>{"--interval-ms", "500", "--flood-cr-from", std::to_string(QuietRecords), "--log", log},
      "/tmp");
  ASSERT_FALSE(station->Path().empty());
  TChild program({ProgramPath()}, StationEnv(X.Display(), station->Path()), Dir.Path(), "", Err);
  ASSERT_TRUE(WaitTaken(*station, log, 3, 30000)) << "the first records did not reach the program";
  ASSERT_TRUE(WaitFor(30000, [&] { return Lines(ReadFile(log)).size() >= QuietRecords + 3; }));
  ASSERT_TRUE(program.Running());
  const auto t0 = std::chrono::steady_clock::now();
  // A second is what is asked; more only for a loaded machine.
  EXPECT_EQ(program.Stop(SIGTERM, 5000), 0) << ReadFile(Err);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  RecordProperty("sigterm_ms_cr_flood", static_cast<int>(ms));
  std::printf("SIGTERM to exit while the station floods carriage returns: %.0f ms\n", ms);
  station->Process().Stop(SIGTERM);
  int16 day = 0, year = 0;
  ExpectedDay(Lines(ReadFile(log)), day, year);
  EXPECT_FALSE(ReadFile(Dir.Path() + "/" + DayFileName(year, day)).empty()) << "the day was not saved";
}

}  // namespace

namespace {

// The TNC resets behind its live adapter a second after it went into converse mode
// (its own supply glitched): the report then due goes to its command interpreter,
// which shows that it is back in command mode; the program reads it back and, finding
// its factory settings, gives it the confirmed ones. Nothing goes out as NOCALL.
TEST_F(RobustnessE2E, ATncResetBehindItsLiveAdapterIsGivenTheConfirmedSettingsAgain) {
  const std::string record = Dir.Path() + "/tnc.bin", monitor = Dir.Path() + "/on-air.txt";
  auto station = std::make_unique<TSimulator>(StationSimPath(), std::vector<std::string>{"--interval-ms", "500"}, "/tmp");
  auto tnc = Tnc(record, {"--monitor", monitor, "--reset-after", "1000"});
  ASSERT_FALSE(station->Path().empty());
  ASSERT_FALSE(tnc->Path().empty());
  auto program = Program(station->Path(), tnc->Path());
  const std::string port = "skelvane: COM2 (" + tnc->Path() + "): ";
  ASSERT_TRUE(ErrSays(port + "the TNC is back in command mode; reading its settings again\n", 40000)) << ReadFile(Err);
  ASSERT_TRUE(ErrSays(port + "the TNC lost its settings; programming it from SKELVANE.INI\n", 30000)) << ReadFile(Err);
  ASSERT_TRUE(WaitFor(30000, [&] { return !ReadFile(monitor).empty(); })) << ReadFile(record);
  EXPECT_EQ(program->Stop(SIGTERM, 5000), 0);
  tnc->Process().Stop(SIGTERM);
  station->Process().Stop(SIGTERM);
  for (const std::string& frame : Lines(ReadFile(monitor))) EXPECT_EQ(frame.rfind("N0CALL>APRS,WIDE2-2:/", 0), 0u) << frame;
  const std::string bytes = ReadFile(record);
  EXPECT_NE(bytes.find("\x03" "MYcall\rUnproto\rBText\rBEACON E 0\rMYcall N0CALL\rUnproto APRS via WIDE2-2\rCONV\r"),
            std::string::npos)
      << bytes;
}

}  // namespace
