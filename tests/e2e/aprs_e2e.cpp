// SPDX-License-Identifier: GPL-3.0-or-later
// The real program with both simulators: from discovery to weather reports and
// beacons on the air, byte for byte, and the settings dialog driven as an operator
// would drive it.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "aprs/wx_strings.h"
#include "tests/e2e/harness.h"
#include "tests/support/pty.h"
#include "weather/wxdata.h"

namespace {

constexpr const char Profile[] =
    "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\nLatitude=4903.50N\nLongitude=07201.75W\n"
    "PersonalBeacon=E2E station\nPositInterval=5\nBeaconInterval=10\n";

std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t e; (e = text.find(end, at)) != std::string::npos; at = e + end.size()) out.push_back(text.substr(at, e - at));
  return out;
}

// The reports the weather code itself builds from the records the station sent (less
// the one that identified it): one of them is what went out.
std::set<std::string> PossibleReports(const std::vector<std::string>& records) {
  FirstRecord = 1;
  TWxData wx;
  std::set<std::string> out;
  for (size_t i = 1; i < records.size(); ++i) {
    wx.Ingest(records[i].c_str());
    out.insert(BuildWxReport(wx, "4903.50N", "07201.75W"));
  }
  return out;
}

struct AprsE2E : ::testing::Test {
  TXvfb X;
  TScratchDir Dir;
  std::unique_ptr<TSimulator> Station, Tnc;
  std::unique_ptr<TChild> Program;
  std::string StationLog, Record, Monitor, TncLog;

  void SetUp() override { ASSERT_TRUE(X.Ok()); }
  void TearDown() override {
    if (Program) {
      EXPECT_EQ(Program->Stop(SIGTERM), 0);
    }
    if (Tnc) Tnc->Process().Stop(SIGTERM);
    if (Station) Station->Process().Stop(SIGTERM);
  }
  void Start(const std::vector<std::string>& tncArgs) {
    StationLog = Dir.Path() + "/station.log";
    Record = Dir.Path() + "/tnc-received.bin";
    Monitor = Dir.Path() + "/on-air.txt";
    TncLog = Dir.Path() + "/tnc.log";
    Station = std::make_unique<TSimulator>(StationSimPath(), std::vector<std::string>{"--log", StationLog}, "/tmp");
    std::vector<std::string> args{"--record", Record, "--monitor", Monitor, "--mycall", "N0CALL",
                                  "--unproto", "APRS via WIDE2-2"};
    args.insert(args.end(), tncArgs.begin(), tncArgs.end());
    // The simulator's notes go to its standard error: a shell keeps them in a file.
    std::string line = TncSimPath();
    for (const auto& a : args) line += " '" + a + "'";
    Tnc = std::make_unique<TSimulator>("/bin/sh", std::vector<std::string>{"-c", "exec " + line + " 2>" + TncLog},
                                       "/tmp");
    ASSERT_FALSE(Station->Path().empty());
    ASSERT_FALSE(Tnc->Path().empty());
    Program = std::make_unique<TChild>(std::vector<std::string>{ProgramPath()},
                                       std::map<std::string, std::string>{{"DISPLAY", X.Display()},
                                                                          {"SKELVANE_COM1", Station->Path()},
                                                                          {"SKELVANE_COM2", Tnc->Path()},
                                                                          {"SKELVANE_COM3", "/nonexistent/com3"},
                                                                          {"SKELVANE_COM4", "/nonexistent/com4"}},
                                       Dir.Path());
  }
  std::vector<std::string> OnAir() { return SplitLines(ReadFile(Monitor), "\n"); }
  bool Received(const std::string& what, int timeoutMs) {
    return WaitFor(timeoutMs, [&] { return ReadFile(Record).find(what) != std::string::npos; });
  }
  // The TNC / APRS info dialog's window, once it is on screen.
  std::string InfoDialog(int timeoutMs) {
    std::string id;
    WaitFor(timeoutMs, [&] {
      id = OnDisplay(X.Display(), "xdotool search --name '^TNC / APRS Info$'");
      return !id.empty();
    });
    if (!id.empty()) id = id.substr(0, id.find('\n'));
    return id;
  }
  // Types into the dialog: the callsign edit has the focus when it opens.
  void Operate(const std::string& window, const std::string& keys) {
    OnDisplay(X.Display(), "xdotool windowfocus --sync " + window + " " + keys);
  }
};

TEST_F(AprsE2E, FromDiscoveryToReportAndBeaconOnTheAirByteForByte) {
  std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << Profile;
  Start({});
  ASSERT_TRUE(WaitFor(60000, [&] { return OnAir().size() >= 2; })) << ReadFile(Record);
  ASSERT_TRUE(Program->Running());
  EXPECT_EQ(Program->Stop(SIGTERM), 0);
  Program.reset();
  Station->Process().Stop(SIGTERM);

  const std::string log = ReadFile(Dir.Path() + "/loginfo.txt");
  std::vector<std::string> logLines = SplitLines(log, "\r\n");
  ASSERT_GE(logLines.size(), 2u) << log;
  std::smatch m;
  const std::regex logLine("(\\d\\d):(\\d\\d) (WxData|Beacon) string built: (/(\\d\\d)(\\d\\d)(\\d\\d)/.*\r)");
  ASSERT_TRUE(std::regex_match(logLines[0], m, logLine)) << logLines[0];
  EXPECT_EQ(m[3], "WxData");
  const std::string report = m[4];
  EXPECT_EQ(m[1].str() + m[2].str(), m[6].str() + m[7].str());  // stamped with the station's time
  ASSERT_TRUE(std::regex_match(logLines[1], m, logLine)) << logLines[1];
  EXPECT_EQ(m[3], "Beacon");
  const std::string beacon = m[4];
  EXPECT_EQ(beacon.substr(8), "Skelvane v0.1:E2E station\r");

  // Every byte the TNC received, from the first 0x03 at 1200 on. The number of probes
  // before the prompt line completes depends on when the TNC's answer arrived.
  const std::string bytes = ReadFile(Record);
  const std::regex stream("\x03(ECHO\r)+MYcall\rUnproto\rBText\rBEACON E 0\rCONV\r([\\s\\S]*)");
  ASSERT_TRUE(std::regex_match(bytes, m, stream)) << bytes;
  EXPECT_EQ(m[2].str().substr(0, report.size() + beacon.size()), report + beacon);

  const std::vector<std::string> records = SplitLines(ReadFile(StationLog), "\n");
  EXPECT_EQ(PossibleReports(records).count(report), 1u) << report;

  std::vector<std::string> air = OnAir();
  EXPECT_EQ(air[0], "N0CALL>APRS,WIDE2-2:" + report.substr(0, report.size() - 1));
  EXPECT_EQ(air[1], "N0CALL>APRS,WIDE2-2:" + beacon.substr(0, beacon.size() - 1));

  // What a real APRS decoder reads of it, complaints included. This is the classic
  // layout the stations on the air expect of us (as in "_270/008/T045/R...p012b0013h65g015U2k"),
  // not the APRS 1.0.1 one: the decoder finds the position, the weather-station symbol
  // and the wind (speed in knots, shown in miles an hour), misses the gust and the
  // temperature where the standard has them, and takes everything after the wind as a
  // comment.
  std::ofstream(Dir.Path() + "/report.txt") << air[0] << "\n";
  const std::string decoded = std::regex_replace(OnDisplay(X.Display(), "decode_aprs " + Dir.Path() + "/report.txt"),
                                                 std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
  ASSERT_GE(report.size(), 36u) << report;
  const int dir = std::stoi(report.substr(27, 3));
  const int knots = std::stoi(report.substr(31, 3));
  char wind[64];
  std::snprintf(wind, sizeof wind, "wind %.1f mph, direction %d, ", knots * 1.15078, dir);
  const std::string comment = report.substr(34, report.size() - 35);  // after "_ddd/sss", less the CR
  EXPECT_EQ(decoded, "\n" + air[0] + "\n" +
                         "Didn't find wind gust in form g999.\n"
                         "Didn't find temperature in form t999.\n"
                         "Weather Report, WEATHER Station (blue), Generic, (obsolete. Digis should use APNxxx instead)\n"
                         "N 49 03.5000, W 072 01.7500\n" +
                         wind + "\"" + comment + "\"\n");
}

TEST_F(AprsE2E, ATncThatAnswersOnlyAt4800IsFoundAt4800) {
  std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << Profile;
  Start({"--baud", "4800"});
  ASSERT_TRUE(Received("CONV\r", 60000)) << ReadFile(Record);
  const std::string probes4 = "ECHO\rECHO\rECHO\rECHO\r";
  const std::regex stream("\x03" + probes4 + "\x03" + probes4 + "\x03(ECHO\r)+MYcall\rUnproto\rBText\rBEACON E 0\rCONV\r[\\s\\S]*");
  EXPECT_TRUE(std::regex_match(ReadFile(Record), stream)) << ReadFile(Record);
  const std::string notes = ReadFile(TncLog);
  EXPECT_NE(notes.find("ignoring bytes received at 1200 bit/s"), std::string::npos) << notes;
  EXPECT_NE(notes.find("ignoring bytes received at 2400 bit/s"), std::string::npos) << notes;
  EXPECT_EQ(notes.find("ignoring bytes received at 4800 bit/s"), std::string::npos) << notes;
}

TEST_F(AprsE2E, WithoutAProfileTheOperatorConfirmsTheStationInTheDialog) {
  Start({});
  std::string dialog = InfoDialog(30000);
  ASSERT_FALSE(dialog.empty()) << "the info dialog did not open";
  // Nothing is set while the dialog is open.
  EXPECT_EQ(ReadFile(Record).find("MYcall N0CALL"), std::string::npos);
  Operate(dialog, "key ctrl+a type N0CALL-3");
  Operate(dialog, "key Tab type WIDE1-1");
  Operate(dialog, "key Return");
  ASSERT_TRUE(Received("CONV\r", 20000)) << ReadFile(Record);
  // Not in converse mode yet: the settings go straight after the read-back.
  EXPECT_NE(ReadFile(Record).find("BText\rBEACON E 0\rMYcall N0CALL-3\rUnproto APRS via WIDE1-1\rCONV\r"),
            std::string::npos)
      << ReadFile(Record);
  const std::string profile = ReadFile(Dir.Path() + "/SKELVANE.INI");
  EXPECT_NE(profile.find("Callsign = N0CALL-3\n"), std::string::npos) << profile;
  EXPECT_NE(profile.find("UnprotoPath = WIDE1-1\n"), std::string::npos) << profile;
  EXPECT_NE(profile.find("Latitude = 4903.50N\n"), std::string::npos) << profile;
  EXPECT_NE(profile.find("Longitude = 07201.75W\n"), std::string::npos) << profile;
  ASSERT_TRUE(WaitFor(30000, [&] { return !OnAir().empty(); }));
  EXPECT_EQ(OnAir()[0].rfind("N0CALL-3>APRS,WIDE1-1:/", 0), 0u) << OnAir()[0];

  // Later, from the Settings menu, while the TNC is in converse mode: 0x03 first.
  std::string main = OnDisplay(X.Display(), "xdotool search --name '^Skelvane$'");
  ASSERT_FALSE(main.empty());
  main = main.substr(0, main.find('\n'));
  auto openFromMenu = [&] {
    OnDisplay(X.Display(), "xdotool windowfocus --sync " + main + " key alt+s");
    OnDisplay(X.Display(), "xdotool key t");
    return InfoDialog(10000);
  };
  // Escape closes it without a change.
  dialog = openFromMenu();
  ASSERT_FALSE(dialog.empty()) << "the info dialog did not open from the menu";
  Operate(dialog, "key ctrl+a type N0CALL-9");
  Operate(dialog, "key Escape");
  ASSERT_TRUE(WaitFor(10000, [&] { return OnDisplay(X.Display(), "xdotool search --name '^TNC / APRS Info$'").empty(); }));
  // That nothing is sent is what is tested: a few ticks of the TNC dialogue, 500 ms each.
  constexpr int FewTicksMs = 2000;
  WaitFor(FewTicksMs, [] { return false; });
  EXPECT_EQ(ReadFile(Record).find("N0CALL-9"), std::string::npos);
  EXPECT_EQ(ReadFile(Dir.Path() + "/SKELVANE.INI"), profile);

  dialog = openFromMenu();
  ASSERT_FALSE(dialog.empty()) << "the info dialog did not open from the menu again";
  Operate(dialog, "key ctrl+a type N0CALL-4");
  // A path longer than the 31 characters the TNC holds is refused in a box, never cut;
  // shortened to 31, it goes.
  Operate(dialog, "key Tab type WIDE1-1,WIDE2-1,WIDE3-1,WIDE4-1,WIDE5-1");
  Operate(dialog, "key Return");
  std::string box;
  ASSERT_TRUE(WaitFor(10000, [&] {
    box = OnDisplay(X.Display(), "xdotool search --name '^Error$'");
    return !box.empty();
  })) << "no box refused the path";
  box = box.substr(0, box.find('\n'));
  Operate(box, "key Return");
  ASSERT_TRUE(WaitFor(10000, [&] { return OnDisplay(X.Display(), "xdotool search --name '^Error$'").empty(); }));
  EXPECT_EQ(ReadFile(Record).find("MYcall N0CALL-4"), std::string::npos) << ReadFile(Record);
  Operate(dialog, "key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
  Operate(dialog, "key Return");
  ASSERT_TRUE(Received("MYcall N0CALL-4\r", 20000)) << ReadFile(Record);
  EXPECT_TRUE(Received("\x03MYcall N0CALL-4\rUnproto APRS via WIDE1-1,WIDE2-1,WIDE3-1,WIDE4-1\rCONV\r", 5000))
      << ReadFile(Record);
}

}  // namespace

namespace {

// The layout's check box on screen: ticked from the keyboard, it writes the standard
// layout to a profile that had none, and what goes on the air changes with it.
TEST_F(AprsE2E, TheBeaconDataCheckBoxSwitchesToTheStandardLayout) {
  std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << Profile;
  Start({});
  ASSERT_TRUE(WaitFor(60000, [&] { return !OnAir().empty(); })) << ReadFile(Record);
  EXPECT_EQ(OnAir()[0].find(":/", 0), 19u) << "classic without the key: " << OnAir()[0];
  std::string main = OnDisplay(X.Display(), "xdotool search --name '^Skelvane$'");
  ASSERT_FALSE(main.empty());
  main = main.substr(0, main.find('\n'));
  OnDisplay(X.Display(), "xdotool windowfocus --sync " + main + " key alt+s");
  OnDisplay(X.Display(), "xdotool key u");
  std::string dialog;
  ASSERT_TRUE(WaitFor(10000, [&] {
    dialog = OnDisplay(X.Display(), "xdotool search --name '^APRS Beacon Data$'");
    return !dialog.empty();
  })) << "the beacon data dialog did not open";
  dialog = dialog.substr(0, dialog.find('\n'));
  // The beacon text edit has the focus: past the two interval edits to the check box.
  Operate(dialog, "key Tab Tab Tab space");
  Operate(dialog, "key Return");
  ASSERT_TRUE(WaitFor(10000, [&] {
    return ReadFile(Dir.Path() + "/SKELVANE.INI").find("ReportLayout = standard\n") != std::string::npos;
  })) << ReadFile(Dir.Path() + "/SKELVANE.INI");
  const size_t sent = OnAir().size();
  ASSERT_TRUE(WaitFor(30000, [&] { return OnAir().size() > sent; }));
  const std::string next = OnAir()[sent];
  EXPECT_TRUE(std::regex_match(next, std::regex("N0CALL>APRS,WIDE2-2:(/\\d{6}z.*U2k|>\\d{6}zSkelvane v0.1:E2E station)")))
      << next;
}

}  // namespace
