// SPDX-License-Identifier: GPL-3.0-or-later
// The real program with the real Dire Wolf as its KISS TNC, over Dire Wolf's
// pseudo-terminal and over its TCP port: the reports and beacons go on the air as the
// log has them, the audio decodes back to them, what Dire Wolf hears shows in the TNC
// line, and a Dire Wolf that restarts is connected again.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/direwolf_peer.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/station_run.h"
#include "tests/support/files.h"
#include "tests/support/pty.h"

namespace {

constexpr const char Station[] =
    "Callsign=N0CALL-7\nUnprotoPath=WIDE1-1,WIDE2-1\nLatitude=4903.50N\nLongitude=07201.75W\n"
    "PersonalBeacon=KISS station\nBeaconInterval=10\nTncMode=KISS\n";
constexpr const char Header[] = "N0CALL-7>APRS,WIDE1-1,WIDE2-1:";
// The TNC line in a screenshot of the whole display.
constexpr int TncLineX0 = 2, TncLineY0 = 127, TncLineX1 = 452, TncLineY1 = 162;

// The strings of loginfo.txt, without the CR each of them ends with.
std::vector<std::string> LoggedStrings(const std::string& log) {
  std::vector<std::string> out;
  for (const std::string& line : Lines(log)) {
    const size_t at = line.find(" string built: ");
    if (at == std::string::npos) continue;
    std::string text = line.substr(at + 15);
    while (!text.empty() && text.back() == '\r') text.pop_back();
    out.push_back(text);
  }
  return out;
}

struct KissE2E : ::testing::Test {
  TXvfb X;
  TScratchDir Dir;
  std::unique_ptr<TSimulator> StationSim;
  std::unique_ptr<TDireWolf> Tnc;
  std::unique_ptr<TChild> Program;
  std::string Err;

  void SetUp() override {
    ASSERT_TRUE(X.Ok());
    std::filesystem::create_directory(Dir.Path() + "/dw");
    Tnc = std::make_unique<TDireWolf>(Dir.Path() + "/dw", FreePort(false), FreePort(true));
    ASSERT_TRUE(Tnc->Ready()) << Tnc->Log();
  }
  void TearDown() override {
    if (Program) {
      EXPECT_EQ(Program->Stop(SIGTERM), 0);
    }
    if (StationSim) StationSim->Process().Stop(SIGTERM);
    Tnc.reset();
  }
  void Start(const std::string& kissPort, const std::string& intervals, const std::string& com2 = "/nonexistent/com2") {
    std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary)
        << "[Skelvane]\n" << Station << "KissPort=" << kissPort << "\n" << intervals;
    StationSim = std::make_unique<TSimulator>(StationSimPath(), std::vector<std::string>{}, "/tmp");
    ASSERT_FALSE(StationSim->Path().empty());
    std::map<std::string, std::string> env = StationEnv(X.Display(), StationSim->Path());
    env["SKELVANE_COM2"] = com2;
    Err = Dir.Path() + "/stderr.txt";
    Program = std::make_unique<TChild>(std::vector<std::string>{ProgramPath()}, env, Dir.Path(), "", Err);
  }
  std::vector<std::string> Logged() const { return LoggedStrings(ReadFile(Dir.Path() + "/loginfo.txt")); }
  // Every string logged so far went out, in order, as Dire Wolf's monitor lines.
  void ExpectOnTheAirAsLogged(const std::vector<std::string>& air) {
    const std::vector<std::string> logged = Logged();
    ASSERT_GE(air.size(), logged.size()) << ReadFile(Dir.Path() + "/loginfo.txt");
    for (size_t i = 0; i < logged.size(); ++i) EXPECT_EQ(air[i], Header + logged[i]);
  }
  void ExpectOnlyKiss() {
    const std::string log = Tnc->Log();
    EXPECT_EQ(log.find("Rejected Noise"), std::string::npos) << log;
    EXPECT_EQ(log.find("Fake command prompt"), std::string::npos) << log;
  }
};

TEST_F(KissE2E, OverThePseudoTerminalReportAndBeaconGoOnTheAirAndDecodeBack) {
  Start("COM2", "PositInterval=5\n", Tnc->Pty());
  ASSERT_TRUE(WaitFor(60000, [&] { return Tnc->Transmitted().size() >= 2; })) << Tnc->Log();
  ASSERT_TRUE(Program->Running());
  EXPECT_EQ(Program->Stop(SIGTERM), 0);
  Program.reset();
  const std::vector<std::string> air = Tnc->Transmitted();
  const std::vector<std::string> logged = Logged();
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0].find("/4903.50N/07201.75W_"), 7u) << logged[0];
  EXPECT_EQ(logged[1].substr(7), "/Skelvane v0.1:KISS station");
  ExpectOnTheAirAsLogged(air);
  ExpectOnlyKiss();
  ASSERT_TRUE(Tnc->Stop());
  EXPECT_EQ(DecodeWithAtest(Tnc->TxWav()), air);
}

TEST_F(KissE2E, OverTcpTheProgramConnectsAgainAfterDireWolfRestarts) {
  Start("localhost:" + std::to_string(Tnc->KissPort()), "PositInterval=1\nBeaconInterval=0\n");
  ASSERT_TRUE(WaitFor(60000, [&] { return !Tnc->Transmitted().empty(); })) << Tnc->Log();
  ASSERT_TRUE(Tnc->Stop());
  const std::string name = "skelvane: localhost:" + std::to_string(Tnc->KissPort()) + ": the TNC ";
  ASSERT_TRUE(WaitFor(10000, [&] { return ReadFile(Err).find(name + "is gone") != std::string::npos; })) << ReadFile(Err);
  const size_t before = Logged().size();
  ASSERT_TRUE(Tnc->Restart()) << Tnc->Log();
  ASSERT_TRUE(WaitFor(30000, [&] { return ReadFile(Err).find(name + "is back") != std::string::npos; })) << ReadFile(Err);
  ASSERT_TRUE(WaitFor(30000, [&] { return Logged().size() > before && Tnc->Transmitted().size() > before; }))
      << Tnc->Log();
  EXPECT_TRUE(Program->Running());
  EXPECT_EQ(Program->Stop(SIGTERM), 0);
  Program.reset();
  // Nothing was built while Dire Wolf was away: every string logged went on the air.
  ExpectOnTheAirAsLogged(Tnc->Transmitted());
  EXPECT_EQ(Tnc->Transmitted().size(), Logged().size());
  ExpectOnlyKiss();
  ASSERT_TRUE(Tnc->Stop());
  EXPECT_EQ(DecodeWithAtest(Tnc->TxWav()), Tnc->Transmitted());
}

// Dire Wolf started after the service: its pseudo-terminal, not there at the start, is
// said to be not there yet (never found), watched for, and taken up once it is there.
TEST_F(KissE2E, ADireWolfStartedAfterTheServiceIsWatchedForAndTakenUp) {
  ASSERT_TRUE(Tnc->Stop());
  const std::string link = Dir.Path() + "/kisstnc";
  std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary)
      << "[Skelvane]\n" << Station << "KissPort=COM2\nPositInterval=1\nBeaconInterval=0\n";
  StationSim = std::make_unique<TSimulator>(StationSimPath(), std::vector<std::string>{}, "/tmp");
  ASSERT_FALSE(StationSim->Path().empty());
  std::map<std::string, std::string> env = StationEnv("", StationSim->Path());
  env.erase("DISPLAY");
  env["SKELVANE_COM2"] = link;
  Err = Dir.Path() + "/stderr.txt";
  Program = std::make_unique<TChild>(std::vector<std::string>{std::string(SKELVANE_BUILD_DIR) + "/skelvaned"}, env,
                                     Dir.Path(), "", Err);
  const std::string name = "skelvane: COM2 (" + link + "): the TNC ";
  ASSERT_TRUE(WaitFor(20000, [&] { return ReadFile(Err).find(name + "is not there yet") != std::string::npos; }))
      << ReadFile(Err);
  WaitFor(4000, [] { return false; });  // more than one attempt to open it
  EXPECT_EQ(ReadFile(Err).find("found the TNC"), std::string::npos) << ReadFile(Err);

  ASSERT_TRUE(Tnc->Restart()) << Tnc->Log();
  PointLink(link, Tnc->Pty());
  ASSERT_TRUE(WaitFor(20000, [&] {
    return ReadFile(Err).find("skelvaned: found the TNC on COM2 (" + link + ")") != std::string::npos;
  })) << ReadFile(Err);
  EXPECT_NE(ReadFile(Err).find(name + "is there\n"), std::string::npos) << ReadFile(Err);
  ASSERT_TRUE(WaitFor(90000, [&] { return !Tnc->Transmitted().empty(); })) << Tnc->Log() << ReadFile(Err);
  ExpectOnTheAirAsLogged(Tnc->Transmitted());
  ExpectOnlyKiss();
}

TEST_F(KissE2E, AFrameDireWolfHearsShowsInTheTncLine) {
  // Nothing sent: the TNC line shows only what is heard.
  Start("127.0.0.1:" + std::to_string(Tnc->KissPort()), "PositInterval=0\nBeaconInterval=0\n");
  ASSERT_TRUE(WaitFor(30000, [&] { return Tnc->Log().find("Attached to KISS TCP client") != std::string::npos; }))
      << Tnc->Log();
  TImage quiet, still, heard;
  WaitFor(1000, [] { return false; });
  ASSERT_TRUE(Screenshot(X.Display(), quiet));
  WaitFor(2000, [] { return false; });
  ASSERT_TRUE(Screenshot(X.Display(), still));
  EXPECT_FALSE(Changed(quiet, still, TncLineX0, TncLineY0, TncLineX1, TncLineY1));

  const std::string frame = "K1ABC-5>APRS,WIDE2-1:>heard from the air";
  std::ofstream(Dir.Path() + "/frame.txt") << frame;  // a line end would be sent too
  OnDisplay("", "gen_packets -r 44100 -o " + Dir.Path() + "/frame.wav " + Dir.Path() + "/frame.txt");
  Tnc->Play(Dir.Path() + "/frame.wav");
  ASSERT_TRUE(WaitFor(10000, [&] { return !Tnc->Heard().empty(); })) << Tnc->Log();
  EXPECT_EQ(Tnc->Heard()[0], frame);
  EXPECT_TRUE(WaitFor(5000, [&] {
    return Screenshot(X.Display(), heard, Dir.Path() + "/heard.png") &&
           Changed(still, heard, TncLineX0, TncLineY0, TncLineX1, TncLineY1);
  })) << "the TNC line did not show the frame";
  EXPECT_TRUE(Logged().empty());
  ExpectOnlyKiss();
}

}  // namespace
