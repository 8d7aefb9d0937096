// SPDX-License-Identifier: GPL-3.0-or-later
// The TNC search, the TNC dialogue and the sending schedule, with the simulated TNC's
// command interpreter answering on a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <cstring>

#include "aprs/aprs_config.h"
#include "serial/comm_port.h"
#include "tests/app/app_fixture.h"
#include "tests/app/tnc_peer.h"
#include "tools/sim/tnc_sim.h"
#include "ui/text_line.h"
#include "tests/support/files.h"
#include "tests/web/json_query.h"
#include "web/metrics_text.h"
#include "web/page.h"
#include "web/station_json.h"
#include "web/station_view.h"

namespace {

const char MatchingProfile[] =
    "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\nLatitude=4903.50N\nLongitude=07201.75W\n"
    "PositInterval=5\nBeaconInterval=10\nPersonalBeacon=Test station\n";

struct Tnc : TncAppTest {
  int Dialogs = 0;
  // With the matching profile: the station on COM1, the TNC on COM2 through a link as
  // a USB adapter is reached, read back into converse mode.
  void ConverseBehindALink(std::unique_ptr<TTestPty>& pty, std::unique_ptr<TTncPeer>& tnc) {
    std::ofstream(ProfileName, std::ios::binary) << MatchingProfile;
    TTestPty& com1 = Present(1);
    pty = Plug(2);
    SetClock(10);
    Start();
    com1.Send(Record(600) + "\r");
    Tick();
    tnc = std::make_unique<TTncPeer>(*pty);
    tnc->Serve();
    CountDialogs();
    ASSERT_TRUE(TickUntil(*tnc, 10, [&] { return Win->ConverseMode() == 1; }));
  }
  // A fresh window, ports and profile for the next case of a table.
  void NextCase() {
    Win.reset();
    Com[0].reset();
    Com[1].reset();
    std::filesystem::remove(ProfileName);
    SetUp();
  }
  void CountDialogs(std::function<void(TDialog&)> act = [](TDialog& d) { d.PressButton(IDCANCEL); }) {
    headless::SetDialogHandler([this, act](TDialog& d) {
      ++Dialogs;
      act(d);
    });
  }
};

TEST_F(Tnc, SearchWalksTheFourSpeedsFiveTicksEachAndGivesUpAtTickTwenty) {
  TTestPty& com2 = StationAndCandidate();
  EXPECT_EQ(com2.Speed(), 1200);
  EXPECT_EQ(com2.Receive(), "\x03");
  const int speeds[] = {1200, 2400, 4800, 9600};
  for (int tick = 1; tick <= 20; ++tick) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    EXPECT_STREQ(Win->StatusLine()->GetText(), "Found WX station COM port.  Scanning for TNC COM port.");
    Tick();
    if (tick == 20) break;
    if (tick % 5 == 0) {
      // The speed changes before anything is read; no probe on that tick.
      EXPECT_EQ(com2.Speed(), speeds[tick / 5]);
      EXPECT_EQ(com2.Receive(), "\x03");
      EXPECT_EQ(Win->TickCount(), 0);
    } else {
      EXPECT_EQ(com2.Speed(), speeds[tick / 5]);
      EXPECT_EQ(com2.Receive(), "ECHO\r");
    }
  }
  EXPECT_STREQ(Win->StatusLine()->GetText(), "No TNC port found.");
  EXPECT_EQ(com2.Receive(100), "");
  EXPECT_EQ(Win->ScanState(), Running);
  EXPECT_EQ(Win->Ports()[1], nullptr);
  EXPECT_EQ(Win->Config(), nullptr);
  EXPECT_FALSE(Win->IsMenuItemEnabled(CM_TNCINFO));
  // Commands 210 and 211 do nothing without a TNC.
  CountDialogs();
  Win->EvCommand(CM_TNCINFO);
  Win->EvCommand(CM_USERDATA);
  EXPECT_EQ(Dialogs, 0);
}

TEST_F(Tnc, APromptAnywhereInALineIsTheTncAndTheOtherCandidateCloses) {
  TTestPty& com1 = Present(1);
  TTestPty& com2 = Present(2);
  TTestPty& com3 = Present(3);
  SetClock(10);
  Start();
  com1.Send(Record(600) + "\r");
  Tick();
  com2.Receive();
  com3.Receive();
  com2.Send("CMD:\r");  // capitals are no prompt
  com3.Send("noise\r");
  Tick();
  EXPECT_EQ(Win->TncPort(), -1);
  EXPECT_EQ(com2.Receive(), "ECHO\r");
  com3.Receive();
  com3.Send("xx cmd:yy\rMYcall N0CALL\r");
  Tick();
  EXPECT_EQ(Win->TncPort(), 2);
  EXPECT_EQ(Win->ScanState(), Running);
  EXPECT_STREQ(Win->StatusLine()->GetText(), "Found TNC.");
  EXPECT_EQ(Win->Ports()[1], nullptr);
  ASSERT_NE(Win->Config(), nullptr);
  EXPECT_EQ(Win->TickCount(), 1);
  // The first query goes out in the same tick; the line after the prompt was dropped.
  EXPECT_EQ(com3.Receive(), "MYcall\r");
  EXPECT_EQ(Win->CommandTnc()->SetupStep(), TSetupStep::QueryCall);
  EXPECT_EQ(com2.Receive(100), "");
}

TEST_F(Tnc, ReadBackConverseThenReportAndBeaconOnSchedule) {
  std::ofstream(ProfileName, std::ios::binary) << MatchingProfile;
  TTestPty& com2 = StationAndCandidate();
  TTncPeer tnc(com2);
  tnc.Serve();
  CountDialogs();
  ASSERT_TRUE(TickUntil(tnc, 10, [&] { return Win->ConverseMode() == 1; }));
  EXPECT_EQ(Dialogs, 0);
  EXPECT_TRUE(Win->IsMenuItemEnabled(CM_TNCINFO));
  EXPECT_TRUE(Win->IsMenuItemEnabled(CM_USERDATA));
  EXPECT_EQ(ReadFile(ProfileName), MatchingProfile);  // nothing written
  EXPECT_EQ(tnc.Received, "\x03" "ECHO\rMYcall\rUnproto\rBText\rBEACON E 0\rCONV\r");
  EXPECT_STREQ(Win->Config()->Callsign, "N0CALL");
  EXPECT_STREQ(Win->Config()->UnprotoPath, "WIDE2-2");
  EXPECT_STREQ(Win->Config()->Latitude, "4903.50N");
  EXPECT_STREQ(Win->Config()->Longitude, "07201.75W");

  // The first check with TickCount at 10 sends the weather report of the readings.
  StationSends(601);
  ASSERT_TRUE(TickUntil(tnc, 12, [&] { return !tnc.OnAir.empty(); }));
  EXPECT_EQ(Win->TickCount(), 1);  // reset by the send, then counted at the end of the tick
  EXPECT_STREQ(Win->StatusLine()->GetText(), "Sending beacon string");
  // 11 April 10:01; wind 17 counts (10 mph) from 90 degrees, 72.5 F, rain 105,
  // 1013.2 mbar, 45.6 %.
  const std::string report = "/111001/4903.50N/07201.75W_090/010/T073/R...p105b0013h46g010U2k";
  EXPECT_EQ(Win->TncLine()->GetText(), report);
  EXPECT_EQ(tnc.OnAir, std::vector<std::string>{"N0CALL>APRS,WIDE2-2:" + report});
  // The beacon follows at the next check, ten ticks later.
  for (int i = 0; i < 9; ++i) {
    Tick();
    tnc.Serve();
  }
  EXPECT_EQ(tnc.OnAir.size(), 1u);
  Tick();
  tnc.Serve();
  ASSERT_EQ(tnc.OnAir.size(), 2u);
  EXPECT_EQ(tnc.OnAir[1], "N0CALL>APRS,WIDE2-2:/111001/Skelvane v0.1:Test station");
  EXPECT_STREQ(Win->StatusLine()->GetText(), "Sending beacon string");
  // The web page's record of them, at the station's minute.
  const TStationView view = Win->View();
  EXPECT_EQ(view.Counts.FramesSent, 2u);
  ASSERT_EQ(view.Sent.size(), 2u);
  EXPECT_EQ(view.Sent[0].Text, report);
  EXPECT_EQ(view.Sent[1].Text, "/111001/Skelvane v0.1:Test station");
  EXPECT_EQ(view.Sent[1].Minute, 601);
  // Then nothing is due: a summary line every ten ticks.
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_EQ(std::string(Win->StatusLine()->GetText()).rfind("Today's pressure: Max=", 0), 0u);
  EXPECT_EQ(ReadFile("loginfo.txt"), "10:01 WxData string built: " + report + "\r\r\n" +
                                        "10:01 Beacon string built: /111001/Skelvane v0.1:Test station\r\r\n");
}

TEST_F(Tnc, WithoutAProfileTheInfoDialogProgramsTheTncBeforeConverse) {
  TTestPty& com2 = StationAndCandidate();
  TTncPeer tnc(com2);
  tnc.Serve();
  std::map<int, std::string> shown;
  bool menuDuringDialog = true;
  CountDialogs([&](TDialog& d) {
    for (int id : {400, 410, 420, 430}) shown[id] = d.GetItemText(id);
    menuDuringDialog = Win->IsMenuItemEnabled(CM_TNCINFO);
    Tick();  // nested ticks return at once while the dialog is open
    headless::TypeText(d, 400, "N0CALL-3");
    headless::TypeText(d, 410, "WIDE1-1");
    d.PressButton(IDOK);
  });
  ASSERT_TRUE(TickUntil(tnc, 12, [&] { return Win->ConverseMode() == 1; }));
  EXPECT_EQ(Dialogs, 1);
  EXPECT_EQ(shown, (std::map<int, std::string>{{400, "N0CALL"}, {410, "WIDE2-2"}, {420, "49"}, {430, "072"}}));
  EXPECT_FALSE(menuDuringDialog);
  EXPECT_TRUE(Win->IsMenuItemEnabled(CM_TNCINFO));
  // Not yet in converse mode, so no 0x03 before the settings.
  EXPECT_EQ(tnc.Received,
            "\x03" "ECHO\rMYcall\rUnproto\rBText\rBEACON E 0\rMYcall N0CALL-3\rUnproto APRS via WIDE1-1\rCONV\r");
  // A profile written for the first time names the standard layout.
  EXPECT_EQ(ReadFile(ProfileName),
            "[Skelvane]\nReportLayout = standard\nCallsign = N0CALL-3\nUnprotoPath = WIDE1-1\nLatitude = 4903.50N\nLongitude = 07201.75W\n");
  EXPECT_EQ(tnc.Tnc.Settings().MyCall, "N0CALL-3");

  // Confirmed again from the menu while in converse mode: 0x03 alone first, then one
  // setting per tick, then converse mode again.
  CountDialogs([](TDialog& d) {
    headless::TypeText(d, 400, "N0CALL-4");
    d.PressButton(IDOK);
  });
  tnc.Received.clear();
  Win->EvCommand(CM_TNCINFO);
  EXPECT_EQ(Win->CommandTnc()->SetupStep(), TSetupStep::SetCall);
  Tick();
  EXPECT_EQ(tnc.Serve(), "\x03");
  EXPECT_EQ(Win->ConverseMode(), 0);
  Tick();
  EXPECT_EQ(tnc.Serve(), "MYcall N0CALL-4\r");
  Tick();
  EXPECT_EQ(tnc.Serve(), "Unproto APRS via WIDE1-1\r");
  Tick();
  EXPECT_EQ(tnc.Serve(), "CONV\r");
  EXPECT_EQ(Win->ConverseMode(), 1);
  ASSERT_TRUE(TickUntil(tnc, 12, [&] { return !tnc.OnAir.empty(); }));
  EXPECT_EQ(tnc.OnAir[0].rfind("N0CALL-4>APRS,WIDE1-1:", 0), 0u) << tnc.OnAir[0];
}

// In converse mode what the TNC passes on is traffic heard on the channel, however it
// reads; only the TNC's own answer to the program's own command counts.
TEST_F(Tnc, AWhatHeardInConverseModeIsTraffic) {
  const struct {
    const char* What;
    std::string Line;
    const char* Shown;    // in the TNC line
    const char* Answer;   // what the program sends
  } cases[] = {
      {"a frame shown with its header on a line of its own",
       HeardFrame("N0CALL-9>APRS,WIDE2-2:", "?What?"), "?What?", ""},
      {"a bare line", "?What?\r", "?What?", ""},
      {"not exactly the reply", "?What? \r", "?What? ", ""},
      {"the TNC's answer to the program's CONV", "CONV\r\n?What?\r\ncmd:", "?What?", "CONV\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    std::ofstream(ProfileName, std::ios::binary) << MatchingProfile;
    TTestPty& com2 = StationAndCandidate();
    TTncPeer tnc(com2);
    tnc.Serve();
    ASSERT_TRUE(TickUntil(tnc, 10, [&] { return Win->ConverseMode() == 1; }));
    Tick();  // takes the TNC's echo of CONV
    tnc.Serve();
    if (std::string(c.Answer) == "CONV\r") {
      // Confirmed again from the menu: the program ends with CONV, which this TNC
      // answers as a command it does not know.
      CountDialogs([](TDialog& d) { d.PressButton(IDOK); });
      Win->EvCommand(CM_TNCINFO);
      for (const char* sent : {"\x03", "MYcall N0CALL\r", "Unproto APRS via WIDE2-2\r"}) {
        Tick();
        EXPECT_EQ(tnc.Serve(), sent);
      }
      Tick();
      EXPECT_EQ(com2.Receive(), "CONV\r");
    }
    com2.Send(c.Line);
    Tick();
    EXPECT_STREQ(Win->TncLine()->GetText(), c.Shown);
    // Traffic is heard; the answer to the program's own command is not.
    const std::vector<TFrameSeen> heard = Win->View().Heard;
    EXPECT_EQ(!heard.empty() && heard.back().Text == c.Shown, *c.Answer == 0);
    EXPECT_EQ(com2.Receive(100), c.Answer);
    EXPECT_EQ(Win->ConverseMode(), 1);
    NextCase();
  }
}

// The TNC's answer to the program's last command before converse mode ("was EVERY 0" to
// "BEACON E 0") comes in once the program is in converse mode: it is the TNC's own line,
// neither listed nor counted as heard; a frame from the air after it is.
TEST_F(Tnc, TheAnswerToTheProgramsOwnCommandIsNotAFrameHeard) {
  const struct {
    const char* What;
    bool Echo;
  } cases[] = {{"a TNC that echoes", true}, {"a TNC that does not echo", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    std::ofstream(ProfileName, std::ios::binary) << MatchingProfile;
    TTestPty& com2 = StationAndCandidate();
    TTncSettings settings;
    settings.Echo = c.Echo;
    TTncPeer tnc(com2, settings);
    tnc.Serve();
    ASSERT_TRUE(TickUntil(tnc, 10, [&] { return Win->ConverseMode() == 1; }));
    for (int i = 0; i < 3; ++i) {
      Tick();
      tnc.Serve();
    }
    EXPECT_EQ(tnc.Received.substr(tnc.Received.size() - 16), "BEACON E 0\rCONV\r");
    TStationView view = Win->View();
    EXPECT_EQ(view.Counts.FramesHeard, 0u);
    EXPECT_TRUE(view.Heard.empty()) << view.Heard.front().Text;
    com2.Send(HeardFrame("N0CALL-9>APRS,WIDE2-2:", "was here"));
    Tick();
    view = Win->View();
    ASSERT_FALSE(view.Heard.empty());
    EXPECT_EQ(view.Counts.FramesHeard, view.Heard.size());  // the header line, then the text
    EXPECT_EQ(view.Heard.back().Text, "was here");
    EXPECT_EQ(Win->ConverseMode(), 1);
    NextCase();
  }
}

TEST_F(Tnc, QueriesThatAreNeverAnsweredAreSkippedAfterTenSeconds) {
  TTestPty& com2 = StationAndCandidate();
  TTncSettings caps;
  caps.Capitals = true;  // "MYCALL N0CALL": never accepted
  TTncPeer tnc(com2, caps);
  tnc.Serve();
  std::map<int, std::string> shown;
  CountDialogs([&](TDialog& d) {
    for (int id : {400, 410, 420, 421, 422, 430, 431, 432}) shown[id] = d.GetItemText(id);
    d.PressButton(IDCANCEL);
  });
  ASSERT_TRUE(TickUntil(tnc, 5, [&] { return Win->Config() != nullptr; }));
  int ticks = 0;
  while (Win->CommandTnc()->SetupStep() != TSetupStep::Idle && ticks < 100) {
    Tick();
    tnc.Serve();
    ++ticks;
    if (ticks == ReplyTimeoutTicks - 2) {
      EXPECT_EQ(Win->CommandTnc()->SetupStep(), TSetupStep::QueryCall);  // still waiting
      EXPECT_EQ(tnc.Received.find("Unproto"), std::string::npos);
    }
  }
  // Three queries of about ten seconds each, then the operator is asked.
  EXPECT_GE(ticks, 3 * (ReplyTimeoutTicks - 1));
  EXPECT_LE(ticks, 3 * ReplyTimeoutTicks);
  EXPECT_NE(tnc.Received.find("MYcall\rUnproto\rBText\rBEACON E 0\r"), std::string::npos);
  EXPECT_EQ(Dialogs, 1);
  EXPECT_EQ(shown, (std::map<int, std::string>{{400, ""}, {410, ""}, {420, "40"}, {421, "00"}, {422, "00"},
                                               {430, "090"}, {431, "00"}, {432, "00"}}));
  EXPECT_TRUE(Win->IsMenuItemEnabled(CM_TNCINFO));
  EXPECT_EQ(tnc.Received.substr(tnc.Received.size() - 16), "BEACON E 0\rCONV\r");
}

TEST_F(Tnc, BeaconDialogMovesBothDueTimesByTheChangeOfTheIntervals) {
  std::ofstream(ProfileName, std::ios::binary) << MatchingProfile;
  TTestPty& com2 = StationAndCandidate();
  TTncPeer tnc(com2);
  tnc.Serve();
  ASSERT_TRUE(TickUntil(tnc, 10, [&] { return Win->ConverseMode() == 1; }));
  Win->Schedule().NextWxReport = 600;
  Win->Schedule().NextBeacon = 605;
  CountDialogs([](TDialog& d) {
    headless::TypeText(d, 510, "8");
    headless::TypeText(d, 520, "4");
    d.PressButton(IDOK);
  });
  Win->EvCommand(CM_USERDATA);
  EXPECT_EQ(Win->Config()->PositInterval, 8);
  EXPECT_EQ(Win->Config()->BeaconInterval, 4);
  EXPECT_EQ(Win->Schedule().NextWxReport, 603);
  EXPECT_EQ(Win->Schedule().NextBeacon, 599);
  // Closed without a change: a due time of -1 becomes 1439 all the same.
  Win->Schedule().NextWxReport = -1;
  Win->Schedule().NextBeacon = 2;
  CountDialogs();
  Win->EvCommand(CM_USERDATA);
  EXPECT_EQ(Dialogs, 2);
  EXPECT_EQ(Win->Schedule().NextWxReport, 1439);
  EXPECT_EQ(Win->Schedule().NextBeacon, 2);
}

}  // namespace

// The TNC's adapter drops out in converse mode and comes back, as a TNC that lost its
// power with it: it is read back from the first query and the schedule goes on.
TEST_F(Tnc, TncThatComesBackIsReadBackAndTheCycleStartsAgain) {
  std::unique_ptr<TTestPty> pty;
  std::unique_ptr<TTncPeer> tnc;
  ASSERT_NO_FATAL_FAILURE(ConverseBehindALink(pty, tnc));
  const int speed = pty->Speed();

  testing::internal::CaptureStderr();
  tnc.reset();
  Unplug(2, pty);
  Tick();
  EXPECT_STREQ(Win->StatusLine()->GetText(), "TNC COM port lost.  Nothing is sent on the air.");
  StationSends(601);  // the station goes on meanwhile
  for (int i = 0; i < 25; ++i) Tick();
  EXPECT_STREQ(Win->StatusLine()->GetText(), "TNC COM port lost.  Nothing is sent on the air.");
  EXPECT_EQ(Win->WxData()->Time.Value, 601);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "skelvane: COM2 (" + Link(2) + "): the TNC is gone; looking for it every 3 seconds\n");
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].Text, "Problem reading COM device.");

  testing::internal::CaptureStderr();
  pty = Plug(2);
  tnc = std::make_unique<TTncPeer>(*pty);
  ASSERT_TRUE(TickUntil(*tnc, ReopenTicks, [&] { return !Win->TncLost(); }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "skelvane: COM2 (" + Link(2) + "): the TNC is back; reading its settings again\n");
  EXPECT_STREQ(Win->StatusLine()->GetText(), "Found TNC again.");
  EXPECT_EQ(pty->Speed(), speed);
  ASSERT_TRUE(TickUntil(*tnc, 10, [&] { return Win->ConverseMode() == 1; }));
  EXPECT_EQ(tnc->Received, "\x03" "MYcall\rUnproto\rBText\rBEACON E 0\rCONV\r");
  EXPECT_EQ(Dialogs, 0);
  ASSERT_TRUE(TickUntil(*tnc, 12, [&] { return !tnc->OnAir.empty(); }));
  EXPECT_EQ(tnc->OnAir[0].rfind("N0CALL>APRS,WIDE2-2:/111001/4903.50N/07201.75W_", 0), 0u);
}

// A dialog held open inside a tick does not keep a returning station away.
TEST_F(Tnc, StationComesBackWhileTheInfoDialogIsOpen) {
  auto station = Plug(1);
  TTestPty& com2 = Present(2);
  SetClock(10);
  Start();
  station->Send(Record(600) + "\r");
  Tick();
  TTncPeer tnc(com2);
  tnc.Serve();
  int timeInDialog = 0;
  bool lostInDialog = true;
  testing::internal::CaptureStderr();
  CountDialogs([&](TDialog& d) {
    Unplug(1, station);
    Pump();
    Tick();
    station = Plug(1);
    for (int i = 0; i < ReopenTicks; ++i) Tick();
    lostInDialog = Win->StationLost() != 0;
    station->Send(Record(601) + "\r");
    Pump();
    timeInDialog = Win->WxData()->Time.Value;
    d.PressButton(IDCANCEL);
  });
  ASSERT_TRUE(TickUntil(tnc, 12, [&] { return Dialogs == 1; }));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("the weather station is back"), std::string::npos);
  EXPECT_FALSE(lostInDialog);
  EXPECT_EQ(timeInDialog, 601);
}

// Without the station nothing stamped with its frozen clock goes on the air; the report
// that was due goes out with the first readings after its return.
TEST_F(Tnc, LostStationHoldsReportsBackUntilItReturns) {
  std::ofstream(ProfileName, std::ios::binary) << MatchingProfile;
  auto station = Plug(1);
  TTestPty& com2 = Present(2);
  SetClock(10);
  Start();
  station->Send(Record(600) + "\r");
  Tick();
  TTncPeer tnc(com2);
  tnc.Serve();
  CountDialogs();
  ASSERT_TRUE(TickUntil(tnc, 10, [&] { return Win->ConverseMode() == 1; }));
  station->Send(Record(601) + "\r");
  Pump();
  Unplug(1, station);
  Pump();
  for (int i = 0; i < 30; ++i) {
    Tick();
    tnc.Serve();
  }
  EXPECT_TRUE(tnc.OnAir.empty());
  EXPECT_STREQ(Win->StatusLine()->GetText(), "WX station COM port lost.  Readings are not live.");

  station = Plug(1);
  ASSERT_TRUE(TickUntil(tnc, ReopenTicks, [&] { return !Win->StationLost(); }));
  station->Send(Record(602) + "\r");
  Pump();
  ASSERT_TRUE(TickUntil(tnc, 12, [&] { return !tnc.OnAir.empty(); }));
  EXPECT_EQ(tnc.OnAir[0].rfind("N0CALL>APRS,WIDE2-2:/111002/", 0), 0u) << tnc.OnAir[0];
}

// A station that stops sending while its line stays open is told once, holds the air
// with its frozen readings, and is told again when its records come back; the page and
// /metrics tell the same.
TEST_F(Tnc, SilentStationIsToldOnceHoldsTheAirAndIsToldAgainWhenItSends) {
  std::unique_ptr<TTestPty> pty;
  std::unique_ptr<TTncPeer> tnc;
  ASSERT_NO_FATAL_FAILURE(ConverseBehindALink(pty, tnc));
  const auto now = [] { return std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch()).count(); };
  const auto before = now();
  StationSends(601);
  const auto after = now();
  int quietTicks = 0;
  // What the program writes meanwhile is served at each check below.
  const auto tick = [&] {
    Tick();
    ++quietTicks;
  };
  while (tnc->OnAir.size() < 2 && quietTicks < 30) {  // the report, then the beacon
    tick();
    tnc->Serve();
  }
  ASSERT_EQ(tnc->OnAir.size(), 2u);
  const auto hasLine = [](const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
  };
  const std::string fresh = MetricsText(Win->View());
  EXPECT_TRUE(hasLine(fresh, "skelvane_records_arriving 1")) << fresh;
  const std::string stampName = "\nskelvane_last_record_timestamp_seconds ";
  const size_t stamp = fresh.find(stampName);
  ASSERT_NE(stamp, std::string::npos) << fresh;
  const long long taken = std::stoll(fresh.substr(stamp + stampName.size()));
  EXPECT_GE(taken, before);
  EXPECT_LE(taken, after);
  EXPECT_EQ(Win->Station().Feed().LastRecordTime(), taken);

  testing::internal::CaptureStderr();
  while (quietTicks < StaleAfterTicks - 1) tick();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "not yet: " << quietTicks << " ticks";
  EXPECT_FALSE(Win->Station().Feed().Stale());
  // Everything falls due (as when the service's profile is completed meanwhile), but
  // nothing goes out with the readings of minute 601.
  Win->Schedule().NextWxReport = -1;
  Win->Schedule().NextBeacon = -1;
  testing::internal::CaptureStderr();
  for (int i = 0; i < 60; ++i) tick();
  tnc->Serve();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "skelvane: COM1 (" + Com[0]->Path() +
                "): no record from the weather station for 2 minutes; nothing goes on the air until it sends "
                "again\n");
  EXPECT_EQ(tnc->OnAir.size(), 2u);
  EXPECT_STREQ(Win->StatusLine()->GetText(), "No records from WX station.  Readings are not live.");
  EXPECT_TRUE(Win->Station().Feed().Stale());
  EXPECT_EQ(Win->Station().Feed().LastRecordTime(), taken);
  const TStationView silent = Win->View();
  EXPECT_TRUE(hasLine(MetricsText(silent), "skelvane_records_arriving 0"));
  EXPECT_TRUE(hasLine(MetricsText(silent), "skelvane_last_record_timestamp_seconds " + std::to_string(taken)));
  EXPECT_EQ(JsonQuery(NowJson(silent), "[d['feed'], d['status']]"),
            R"(["stale", "No records from WX station.  Readings are not live."])");
  EXPECT_NE(PageHtml(silent).find("<span id=\"last-record\" class=\"stale\">"), std::string::npos);

  testing::internal::CaptureStderr();
  StationSends(602);
  tick();
  EXPECT_STREQ(Win->StatusLine()->GetText(), "WX station sends records again.");
  EXPECT_EQ(JsonQuery(NowJson(Win->View()), "d['feed']"), R"("fresh")");
  EXPECT_TRUE(hasLine(MetricsText(Win->View()), "skelvane_records_arriving 1"));
  ASSERT_TRUE(TickUntil(*tnc, 12, [&] { return tnc->OnAir.size() > 2; }));
  EXPECT_EQ(tnc->OnAir[2].rfind("N0CALL>APRS,WIDE2-2:/111002/", 0), 0u) << tnc->OnAir[2];
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "skelvane: COM1 (" + Com[0]->Path() + "): the weather station sends records again\n");
}

// A TNC seen back in command mode while the program thinks it is in converse mode (a
// reset behind a live adapter), or one that returns with its adapter, is read back;
// when it lost the confirmed settings it is programmed from the profile, unattended.
TEST_F(Tnc, ATncBackInCommandModeIsReadBackAndGivenTheConfirmedSettings) {
  enum class TEvent { Reset, CommandModeKept, AdapterReturnsReset };
  const struct {
    const char* What;
    TEvent Event;
    std::vector<std::string> Told;  // the lines on standard error after the event, past "skelvane: COM2 (link): "
    const char* Sent;               // from the first Ctrl-C on
  } cases[] = {
      {"reset to factory settings, with its banner and prompt", TEvent::Reset,
       {"the TNC is back in command mode; reading its settings again",
        "the TNC lost its settings; programming it from SKELVANE.INI"},
       "\x03" "MYcall\rUnproto\rBText\rBEACON E 0\rMYcall N0CALL\rUnproto APRS via WIDE2-2\rCONV\r"},
      {"back in command mode with its settings", TEvent::CommandModeKept,
       {"the TNC is back in command mode; reading its settings again"},
       "\x03" "MYcall\rUnproto\rBText\rBEACON E 0\rCONV\r"},
      {"its adapter returns with the TNC reset", TEvent::AdapterReturnsReset,
       {"the TNC is gone; looking for it every 3 seconds", "the TNC is back; reading its settings again",
        "the TNC lost its settings; programming it from SKELVANE.INI"},
       "\x03" "MYcall\rUnproto\rBText\rBEACON E 0\rMYcall N0CALL\rUnproto APRS via WIDE2-2\rCONV\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    std::unique_ptr<TTestPty> pty;
    std::unique_ptr<TTncPeer> tnc;
    ASSERT_NO_FATAL_FAILURE(ConverseBehindALink(pty, tnc));

    testing::internal::CaptureStderr();
    if (c.Event == TEvent::AdapterReturnsReset) {
      tnc.reset();
      Unplug(2, pty);
      Tick();
      pty = Plug(2);
      tnc = std::make_unique<TTncPeer>(*pty, FactorySettings());
      ASSERT_TRUE(TickUntil(*tnc, ReopenTicks + 1, [&] { return !Win->TncLost(); }));
    } else {
      tnc->Received.clear();
      pty->Send(c.Event == TEvent::Reset ? tnc->Tnc.Reset().ToHost : tnc->Tnc.Feed("\x03").ToHost);
    }
    // The report due goes to the TNC in command mode, which shows that it is there.
    StationSends(601);
    std::set<std::string> statuses;
    ASSERT_TRUE(TickUntil(*tnc, 40, [&] {
      statuses.insert(Win->StatusLine()->GetText());
      return !tnc->OnAir.empty();
    }));
    std::string expectedErr;
    for (const std::string& l : c.Told) expectedErr += "skelvane: COM2 (" + Link(2) + "): " + l + "\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expectedErr);
    const size_t key = tnc->Received.find('\x03');
    ASSERT_NE(key, std::string::npos) << tnc->Received;
    EXPECT_EQ(tnc->Received.substr(key, std::strlen(c.Sent)), c.Sent);
    EXPECT_EQ(Dialogs, 0);
    EXPECT_EQ(tnc->OnAir[0].rfind("N0CALL>APRS,WIDE2-2:/111001/", 0), 0u) << tnc->OnAir[0];
    EXPECT_EQ(tnc->Tnc.Settings().MyCall, "N0CALL");
    EXPECT_EQ(statuses.count(c.Event == TEvent::CommandModeKept ? "TNC back in command mode.  Reading its settings again."
                                                                : "TNC lost its settings.  Programmed from SKELVANE.INI."),
              1u);
    EXPECT_EQ(ReadFile(ProfileName), MatchingProfile);
    tnc.reset();
    Win.reset();
    Com[0].reset();
    pty.reset();
    std::filesystem::remove(Link(2));
    SetUp();
  }
}

// What "Done" confirmed stays confirmed: the next start, with the TNC as "Done" left
// it, asks nothing, although the TNC keeps the callsign in capitals and never held the
// position typed.
TEST_F(Tnc, ConfirmedSettingsAreNotAskedForAgainAtTheNextStart) {
  TTncMachine kept;  // the TNC keeps its settings between the two runs
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    TTestPty& com2 = StationAndCandidate();
    TTncPeer tnc(com2);
    tnc.Tnc = kept;
    tnc.Serve();
    CountDialogs([](TDialog& d) {
      headless::TypeText(d, 400, "n0call-3");
      headless::TypeText(d, 410, "wide1-1");
      headless::TypeText(d, 420, "50");
      d.PressButton(IDOK);
    });
    ASSERT_TRUE(TickUntil(tnc, 12, [&] { return Win->ConverseMode() == 1; }));
    EXPECT_EQ(Dialogs, 1);  // the first run only
    StationSends(601);
    ASSERT_TRUE(TickUntil(tnc, 12, [&] { return !tnc.OnAir.empty(); }));
    // The profile written by the first run sends the standard layout; either layout
    // carries the callsign, the path and the position typed.
    EXPECT_EQ(tnc.OnAir[0].rfind("N0CALL-3>APRS,WIDE1-1:/", 0), 0u) << tnc.OnAir[0];
    EXPECT_NE(tnc.OnAir[0].find("5003.50N/07201.75W_"), std::string::npos) << tnc.OnAir[0];
    kept = tnc.Tnc;
    Win.reset();
    Com[0].reset();
    Com[1].reset();
    SetUp();  // a new run of the program
  }
}
