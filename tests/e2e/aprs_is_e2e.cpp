// SPDX-License-Identifier: GPL-3.0-or-later
// Both programs with the station simulator (and the TNC's, beside the radio) reporting
// to the tests' own APRS-IS server: what arrives there, byte for byte and as two
// decoders read it; a citizen weather id's connection per report; and a table of
// servers that fail, in each of which the feed, the radio and SIGTERM go on as before
// and the operator is told in one line.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

#include "tests/e2e/aprs_is_run.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/station_run.h"
#include "tests/support/aprs_decoders.h"
#include "tests/support/files.h"
#include "tests/support/pty.h"

namespace {

constexpr const char Passcode[] = "13023";  // N0CALL's, and so N0CALL-13's
constexpr int StopMs = 1000;                // SIGTERM ends the program within a second
// The client's waits: for the logresp, for a byte before the link is dead, and before
// the first reconnect.
constexpr int LogrespWaitMs = 30000;
constexpr int DeadLinkMs = 120000;
constexpr int FirstBackoffMs = 5000;

std::string ServicePath() { return std::string(SKELVANE_BUILD_DIR) + "/skelvaned"; }

std::string LicensedProfile(const std::string& server) {
  return "[Skelvane]\nCallsign=N0CALL-13\nUnprotoPath=WIDE2-1\nLatitude=4903.50N\nLongitude=07201.75W\n"
         "PersonalBeacon=E2E internet\nPositInterval=5\nBeaconInterval=10\nAprsIsServer=" +
         server + "\nAprsIsPasscode=" + Passcode + "\nAprsIsInterval=1\n";
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

enum class TProgram { Window, Service };
const char* Name(TProgram p) { return p == TProgram::Window ? "Window" : "Service"; }
void PrintTo(TProgram p, std::ostream* os) { *os << Name(p); }

// One program with the station (and the TNC) on pseudo-terminals, in a scratch directory.
struct TStationRun {
  TScratchDir Dir;
  std::unique_ptr<TXvfb> X;
  std::unique_ptr<TSimulator> Station, Tnc;
  std::unique_ptr<TChild> Program;
  std::string StationLog = Dir.Path() + "/station.log";
  std::string Monitor = Dir.Path() + "/on-air.txt";
  std::string Err = Dir.Path() + "/program.err";

  ~TStationRun() {
    if (Program) Program->Stop(SIGKILL);
    if (Tnc) Tnc->Process().Stop(SIGTERM);
    if (Station) Station->Process().Stop(SIGTERM);
  }
  // speed: station minutes a real minute, so that the radio's schedule (on the station
  // clock) comes round within the test.
  void Start(TProgram kind, const std::string& profile, bool tnc, int speed) {
    std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << profile;
    // Readable by others, as an editor leaves it under the usual umask.
    ASSERT_EQ(chmod((Dir.Path() + "/SKELVANE.INI").c_str(), 0644), 0);
    Station = std::make_unique<TSimulator>(
        StationSimPath(), std::vector<std::string>{"--log", StationLog, "--speed", std::to_string(speed)}, "/tmp");
    ASSERT_FALSE(Station->Path().empty());
    std::string com2 = "/nonexistent/skelvane-com2";
    if (tnc) {
      Tnc = std::make_unique<TSimulator>(
          TncSimPath(), std::vector<std::string>{"--monitor", Monitor, "--mycall", "N0CALL-13", "--unproto", "APRS via WIDE2-1"},
          "/tmp");
      ASSERT_FALSE(Tnc->Path().empty());
      com2 = Tnc->Path();
    }
    if (kind == TProgram::Window) {
      X = std::make_unique<TXvfb>();
      ASSERT_TRUE(X->Ok());
      auto env = StationEnv(X->Display(), Station->Path());
      env["SKELVANE_COM2"] = com2;
      Program = std::make_unique<TChild>(std::vector<std::string>{ProgramPath()}, env, Dir.Path(), "", Err);
    } else {
      const std::string ports = Dir.Path() + "/ports";
      std::ofstream(ports) << "COM1=" << Station->Path() << "\nCOM2=" << com2
                           << "\nCOM3=/nonexistent/com3\nCOM4=/nonexistent/com4\n";
      for (int n = 1; n <= 4; ++n) unsetenv(("SKELVANE_COM" + std::to_string(n)).c_str());
      unsetenv("DISPLAY");
      Program = std::make_unique<TChild>(std::vector<std::string>{ServicePath(), "--ports", ports},
                                         std::map<std::string, std::string>{}, Dir.Path(), "", Err);
    }
  }
  std::string Said() const { return ReadFile(Err); }
  bool Says(const std::string& what, int timeoutMs) const {
    return WaitFor(timeoutMs, [&] { return Said().find(what) != std::string::npos; });
  }
  size_t Records() const { return Lines(ReadFile(StationLog)).size(); }
  // Every record the station has sent, and a few more, reach the program.
  void ExpectFeedKeepsEveryRecord() const {
    EXPECT_TRUE(WaitTaken(*Station, StationLog, Records() + 3, 15000)) << Records() << " records sent";
  }
  // The radio goes on: a frame more on the air.
  void ExpectRadioOnSchedule() const {
    const size_t before = Lines(ReadFile(Monitor)).size();
    EXPECT_TRUE(WaitFor(30000, [&] { return Lines(ReadFile(Monitor)).size() > before; })) << ReadFile(Monitor);
  }
  void ExpectEndsOnTerm() {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Program->Stop(SIGTERM, 5000), 0) << Said();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(StopMs));
    Program.reset();
  }
};

std::string Told(const TAprsIsSim& server, const std::string& text) {
  return "APRS-IS " + server.Server() + ": " + text;
}

struct AprsIsE2E : ::testing::TestWithParam<TProgram> {};

TEST_P(AprsIsE2E, LicensedStationsReportAndBeaconArriveAsSentAndDecode) {
  TStationRun run;
  TAprsIsSim server(run.Dir.Path(), {"--keepalive", "2"});
  ASSERT_NE(server.Port(), 0);
  run.Start(GetParam(), LicensedProfile(server.Server()), true, 1);
  auto line = [&](char kind) {
    for (const TAprsIsRecord& r : server.Records(TAprsIsEvent::Verified))
      if (r.Text.rfind(std::string("N0CALL-13>APRS,TCPIP*:") + kind, 0) == 0) return r.Text;
    return std::string();
  };
  ASSERT_TRUE(WaitFor(90000, [&] { return !line('/').empty() && !line('>').empty(); }))
      << server.Text() << "\n" << run.Said();
  const std::vector<TAprsIsRecord> logins = server.Records(TAprsIsEvent::Login);
  ASSERT_EQ(logins.size(), 1u) << server.Text();
  EXPECT_EQ(logins[0].Text, "user N0CALL-13 pass 13023 vers Skelvane 0.1");
  EXPECT_TRUE(server.Records(TAprsIsEvent::Fault).empty()) << server.Text();
  ExpectWeatherDecodedAsSent(line('/'));
  ExpectStatusDecodedAsSent(line('>'));
  EXPECT_NE(line('>').find("E2E internet"), std::string::npos) << line('>');
  run.ExpectFeedKeepsEveryRecord();
  run.ExpectEndsOnTerm();
  const std::string said = run.Said();
  EXPECT_EQ(Count(said, Told(server, "logged in as N0CALL-13, verified by SKELSIM")), 1u) << said;
  EXPECT_EQ(said.find(Passcode), std::string::npos) << said;
  // The profile holds the passcode and others may read it: told once, the mode kept.
  const std::string profile = run.Dir.Path() + "/SKELVANE.INI";
  EXPECT_EQ(Count(said, profile + ": holds the APRS-IS passcode and is readable by others; mend it with: chmod 600 " +
                            profile + "\n"),
            1u)
      << said;
  struct stat st {};
  ASSERT_EQ(stat(profile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, AprsIsE2E, ::testing::Values(TProgram::Window, TProgram::Service),
                         [](const auto& info) { return std::string(Name(info.param)); });

// A citizen weather id, no callsign and no TNC: a connection for its report, closed
// after it, away from :00 of a fifth minute, and none closer than five minutes though
// the station's clock runs fast.
TEST(AprsIsCitizenE2E, OneConnectionPerReportClosedAfterIt) {
  TStationRun run;
  TAprsIsSim server(run.Dir.Path(), {"--keepalive", "2"});
  ASSERT_NE(server.Port(), 0);
  run.Start(TProgram::Service,
            "[Skelvane]\nLatitude=4903.50N\nLongitude=07201.75W\nAprsIsServer=" + server.Server() +
                "\nAprsIsLogin=CW1234\nAprsIsInterval=5\n",
            false, 60);
  std::time_t opened = 0;
  ASSERT_TRUE(WaitFor(330000, [&] {
    if (opened == 0 && !server.Records(TAprsIsEvent::Open).empty()) opened = std::time(nullptr);
    return !server.Records(TAprsIsEvent::Close).empty();
  })) << server.Text() << "\n" << run.Said();
  const std::vector<TAprsIsRecord> rec = server.Records();
  ASSERT_EQ(rec.size(), 4u) << server.Text();
  EXPECT_EQ(rec[1].Text, "user CW1234 pass -1 vers Skelvane 0.1");
  EXPECT_EQ(rec[2].Event, TAprsIsEvent::Unverified);
  ASSERT_EQ(rec[2].Text.rfind("CW1234>APRS,TCPIP*:/", 0), 0u) << rec[2].Text;
  ExpectWeatherDecodedAsSent(rec[2].Text);
  EXPECT_EQ(rec[3].Event, TAprsIsEvent::Close);
  EXPECT_EQ(rec[3].Text, "client");
  const long intoFifth = static_cast<long>(opened % 300);
  EXPECT_TRUE(intoFifth > 30 && intoFifth < 270) << intoFifth << " s after :00 of a fifth minute";
  // A minute more, an hour of the station's clock: no other connection.
  std::this_thread::sleep_for(std::chrono::seconds(60));
  EXPECT_EQ(server.Records(TAprsIsEvent::Open).size(), 1u) << server.Text();
  run.ExpectFeedKeepsEveryRecord();
  run.ExpectEndsOnTerm();
  EXPECT_EQ(run.Said().find("NOT verified"), std::string::npos) << run.Said();
}

// Where the reconnects are seen: as connections the server opens, or, where none reaches
// it, as failures counted on the program's /metrics (its web page on the loopback).
enum class TSeen { Opens, Failures };

struct TFaultRow {
  const char* Name;
  const char* Fault;                    // the server's fault mode
  const char* Line;                     // the one line the operator is told
  int WithinMs;
  bool StaysUp;                         // the link stays logged in and reports go on
  int ReconnectMs;                      // else: the next connection comes this long after the first,
                                        // or the third failure this long after the second
  TSeen Seen = TSeen::Opens;
  const char* Host = nullptr;           // in place of the server's address
};

void PrintTo(const TFaultRow& row, std::ostream* os) { *os << row.Name; }

const TFaultRow FaultRows[] = {
    {"NeverReads", "no-read", "lost: no answer to the login", 45000, false, LogrespWaitMs + FirstBackoffMs},
    {"NeverAnswersTheLogin", "no-logresp", "lost: no answer to the login", 45000, false,
     LogrespWaitMs + FirstBackoffMs},
    {"Unverified", "unverified",
     "logged in as N0CALL-13, unverified by SKELSIM: the server drops every report of a licensed login that is not "
     "verified; give AprsIsPasscode",
     15000, true, 0},
    {"SilentAfterTheLogin", "silent", "lost: nothing heard from the server for 120 seconds", 150000, false,
     DeadLinkMs + FirstBackoffMs},
    {"OneMebibyteLine", "long-line", "logged in as N0CALL-13, verified by SKELSIM", 15000, true, 0},
    {"BinaryNoise", "noise", "logged in as N0CALL-13, verified by SKELSIM", 15000, true, 0},
    {"RefusedPort", "refuse", "lost: no connection (the name does not resolve, or no address answers)", 15000,
     false, 2 * FirstBackoffMs, TSeen::Failures},
    // A name under .invalid, which no resolver finds, with the network or without it.
    {"NameDoesNotResolve", "refuse", "lost: no connection (the name does not resolve, or no address answers)",
     20000, false, 2 * FirstBackoffMs, TSeen::Failures, "skelvane-test.invalid"},
    // Logged in, closed at once, every time: one line, though each round logs in anew.
    {"ClosesAfterEachLine", "close-each-line", "lost: the server closed the connection", 15000, false,
     FirstBackoffMs},
};

// The port of the program's web page, from its line "Web page at http://127.0.0.1:PORT/".
int WebPort(const std::string& said) {
  const std::string head = "Web page at http://127.0.0.1:";
  const size_t at = said.find(head);
  return at == std::string::npos ? 0 : std::atoi(said.c_str() + at + head.size());
}

// Milliseconds between the second failure and the third, as /metrics counts them.
long SecondBackoffMs(int webPort) {
  using Clock = std::chrono::steady_clock;
  long long seen = -1;
  Clock::time_point second{}, third{};
  WaitFor(60000, [&] {
    const long long failures = WebMetric(webPort, "skelvane_aprsis_failures_total");
    const auto now = Clock::now();
    // A change seen as it comes, not one already there at the first look.
    if (seen >= 0 && failures == 2 && seen == 1) second = now;
    if (seen >= 0 && failures == 3 && seen == 2) third = now;
    seen = failures;
    return third != Clock::time_point{} || failures > 3;
  });
  if (second == Clock::time_point{} || third == Clock::time_point{}) return -1;
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(third - second).count());
}

size_t SentLines(const TAprsIsSim& server) {
  return server.Records(TAprsIsEvent::Verified).size() + server.Records(TAprsIsEvent::Unverified).size();
}

struct AprsIsFaultE2E : ::testing::TestWithParam<TFaultRow> {};

TEST_P(AprsIsFaultE2E, TheFeedTheRadioAndSigtermGoOnAndTheOperatorIsToldOnce) {
  const TFaultRow& row = GetParam();
  TStationRun run;
  TAprsIsSim server(run.Dir.Path(), {"--fault", row.Fault, "--keepalive", "2"});
  ASSERT_NE(server.Port(), 0);
  const std::string address = row.Host ? row.Host + (":" + std::to_string(server.Port())) : server.Server();
  run.Start(TProgram::Service,
            LicensedProfile(address) + (row.Seen == TSeen::Failures ? "HttpAddress=127.0.0.1:0\n" : ""), true, 60);
  const std::string told = "APRS-IS " + address + ": " + row.Line;
  ASSERT_TRUE(run.Says(told, row.WithinMs)) << run.Said();
  if (row.StaysUp) {
    // Reports still go out after what the server sent, and the link was never lost.
    const size_t lines = SentLines(server);
    EXPECT_TRUE(WaitFor(75000, [&] { return SentLines(server) > lines; })) << server.Text();
    EXPECT_EQ(server.Records(TAprsIsEvent::Open).size(), 1u) << server.Text();
    EXPECT_EQ(run.Said().find("APRS-IS " + address + ": lost"), std::string::npos) << run.Said();
  }
  if (!row.StaysUp && row.Seen == TSeen::Failures) {
    // The third attempt after the second back-off, and not before.
    const long gap = SecondBackoffMs(WebPort(run.Said()));
    EXPECT_GE(gap, row.ReconnectMs - 500) << run.Said();
    EXPECT_LT(gap, row.ReconnectMs + FirstBackoffMs) << run.Said();
  }
  if (!row.StaysUp && row.Seen == TSeen::Opens) {
    // A new connection after the first back-off, and not before.
    ASSERT_TRUE(WaitFor(30000, [&] { return server.Records(TAprsIsEvent::Open).size() >= 2; })) << server.Text();
    const std::vector<TAprsIsRecord> opens = server.Records(TAprsIsEvent::Open);
    const long gap = std::stol(opens[1].Text) - std::stol(opens[0].Text);
    EXPECT_GE(gap, row.ReconnectMs - 500) << server.Text();
    EXPECT_LT(gap, row.ReconnectMs + FirstBackoffMs) << server.Text();
  }
  run.ExpectFeedKeepsEveryRecord();
  run.ExpectRadioOnSchedule();
  run.ExpectEndsOnTerm();
  EXPECT_EQ(Count(run.Said(), told), 1u) << run.Said();
  EXPECT_EQ(run.Said().find(Passcode), std::string::npos) << run.Said();
  EXPECT_TRUE(server.Records(TAprsIsEvent::Fault).empty()) << server.Text();
}

INSTANTIATE_TEST_SUITE_P(Faults, AprsIsFaultE2E, ::testing::ValuesIn(FaultRows),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
