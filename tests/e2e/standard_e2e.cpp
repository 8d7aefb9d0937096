// SPDX-License-Identifier: GPL-3.0-or-later
// The real program with both simulators and ReportLayout=standard: every frame the TNC
// puts on the air reads in full in two decoders of the receiving side, the rain
// windows included once the station's count reaches back far enough.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/e2e/harness.h"
#include "tests/support/aprs_decoders.h"
#include "tests/support/files.h"
#include "tests/support/pty.h"

namespace {

constexpr const char Profile[] =
    "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\nLatitude=4903.50N\nLongitude=07201.75W\n"
    "PersonalBeacon=E2E station\nPositInterval=30\nBeaconInterval=30\nReportLayout=Standard\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A weather frame with numbers in the hour's and the day's rain fields.
bool RainKnown(const std::string& frame) {
  static const std::regex known("r\\d\\d\\dp(\\d\\d\\d|\\.\\.\\.)P\\d\\d\\d");
  return std::regex_search(frame, known);
}

TEST(StandardE2E, EveryFrameOnTheAirDecodesInFull) {
  TXvfb x;
  ASSERT_TRUE(x.Ok());
  TScratchDir dir;
  std::ofstream(dir.Path() + "/SKELVANE.INI", std::ios::binary) << Profile;
  const std::string monitor = dir.Path() + "/on-air.txt";
  // From 23:00 of day 10, five station minutes a second, one record a slot: midnight
  // after 12 records. The count rises, the station is reset at 00:10, rises again. A
  // string goes out every five seconds, 25 station minutes: with both intervals 30 the
  // report and the beacon take turns.
  TSimulator station(StationSimPath(),
                     {"--log", dir.Path() + "/station.log", "--start", "10:23:00", "--speed", "300", "--rain",
                      "0=500,6=510,13=512,14=0,15=3"},
                     "/tmp");
  TSimulator tnc(TncSimPath(), {"--monitor", monitor, "--mycall", "N0CALL", "--unproto", "APRS via WIDE2-2"}, "/tmp");
  ASSERT_FALSE(station.Path().empty());
  ASSERT_FALSE(tnc.Path().empty());
  // The computer's local time is the station's, so that no clock warning opens.
  auto env = StationEnv(x.Display(), station.Path(), ZoneWhereNowIs(23, 0));
  env["SKELVANE_COM2"] = tnc.Path();
  TChild program({ProgramPath()}, env, dir.Path());
  auto frames = [&] { return Lines(ReadFile(monitor)); };
  auto done = [&] {
    bool rain = false, status = false;
    for (const std::string& f : frames()) {
      rain = rain || RainKnown(f);
      status = status || f.find(":>") != std::string::npos;
    }
    return rain && status;
  };
  ASSERT_TRUE(WaitFor(90000, done)) << ReadFile(monitor);
  EXPECT_EQ(program.Stop(SIGTERM), 0);
  station.Process().Stop(SIGTERM);
  tnc.Process().Stop(SIGTERM);

  const std::time_t now = std::time(nullptr);
  int weather = 0, status = 0;
  for (const std::string& f : frames()) {
    SCOPED_TRACE(f);
    ASSERT_EQ(f.rfind("N0CALL>APRS,WIDE2-2:", 0), 0u);
    const char kind = f[std::strlen("N0CALL>APRS,WIDE2-2:")];
    if (kind == '/') {
      ++weather;
      ExpectWeatherDecodedAsSent(f);
    } else {
      ASSERT_EQ(kind, '>');
      ++status;
      ExpectStatusDecodedAsSent(f);
      EXPECT_NE(f.find("Skelvane v0.1:E2E station"), std::string::npos);
    }
    // Stamped with the computer's clock in UTC, within the minutes of the run.
    const int stamp = std::stoi(f.substr(21, 2)) * 1440 + std::stoi(f.substr(23, 2)) * 60 + std::stoi(f.substr(25, 2));
    bool near = false;
    for (std::time_t t = now - 300; t <= now + 60; t += 60) {
      std::tm utc{};
      gmtime_r(&t, &utc);
      near = near || stamp == utc.tm_mday * 1440 + utc.tm_hour * 60 + utc.tm_min;
    }
    EXPECT_TRUE(near) << "stamp " << f.substr(21, 7);
  }
  EXPECT_GE(weather, 2);
  EXPECT_GE(status, 1);

  // The log keeps its line format: the station's minute, the kind, the string as sent.
  const std::string log = ReadFile(dir.Path() + "/loginfo.txt");
  const std::regex line("\\d\\d:\\d\\d (WxData string built: /\\d{6}z|Beacon string built: >\\d{6}z)[^\r\n]*\r\r");
  size_t lines = 0;
  for (const std::string& l : Lines(log)) {
    ++lines;
    EXPECT_TRUE(std::regex_match(l, line)) << l;
  }
  EXPECT_EQ(lines, frames().size()) << log;
}

}  // namespace
