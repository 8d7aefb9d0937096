// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>

#include "serial/comm_port.h"
#include "tests/app/app_fixture.h"
#include "ui/text_line.h"
#include "weather/wxdata.h"

using StartUp = AppTest;

// COM numbers start at 1 while bits and indexes start at 0: COM2 sets bit 1 and COM4 bit 3, giving
// 2 + 8 = 0x0A, and the absent ports stay null in between.
TEST_F(StartUp, PortsAreNumberedByTheirBit) {
  Present(2);
  Present(4);
  TStationWindow& w = Start();
  EXPECT_EQ(w.Ports().Mask(), 0x0A);
  EXPECT_EQ(w.Ports()[0], nullptr);
  EXPECT_NE(w.Ports()[1], nullptr);
  EXPECT_EQ(w.Ports()[2], nullptr);
  EXPECT_NE(w.Ports()[3], nullptr);
  // Both ports are still candidates, since no station record has arrived to settle the search.
  EXPECT_EQ(w.PortsLeft(), 2);
  EXPECT_EQ(w.ScanState(), SeekStation);
  EXPECT_TRUE(headless::TimerRunning(w, 1));
  EXPECT_EQ(headless::TimerPeriod(w, 1), 500u);
  EXPECT_STREQ(w.StatusLine()->GetText(), "Scanning for WX station COM port.");
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(StartUp, WindowMenuAndSizeAreFixed) {
  Present(1);
  TStationWindow& w = Start();
  EXPECT_EQ(w.GetCaption(), "Skelvane");
  EXPECT_EQ(w.Attr.W, 455);
  EXPECT_EQ(w.Attr.H, 18 + 18 + 160);  // caption + menu bar + client on the headless backend
  // Neither a sizing border nor a maximize box may be present, so the operator can minimize the
  // window but not resize it.
  EXPECT_EQ(w.Attr.Style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0u);
  EXPECT_NE(w.Attr.Style & WS_MINIMIZEBOX, 0u);
  EXPECT_TRUE(w.IsMenuItemEnabled(CM_FILEOPEN));
  EXPECT_TRUE(w.IsMenuItemEnabled(CM_GRAPHWIND));
  EXPECT_FALSE(w.IsMenuItemEnabled(CM_TNCINFO));
  EXPECT_FALSE(w.IsMenuItemEnabled(CM_USERDATA));
  // Before discovery finds anything, -1 stands for no port; 0 would mean COM1. The schedule
  // likewise uses -1 while nothing is planned.
  EXPECT_EQ(w.StationPort(), -1);
  EXPECT_EQ(w.TncPort(), -1);
  EXPECT_EQ(w.Schedule().NextBeacon, -1);
  EXPECT_EQ(w.Schedule().NextWxReport, -1);
}

TEST_F(StartUp, NoPortSaysSoAndClosesWithoutATimer) {
  TStationWindow& w = Start();
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  const auto& box = headless::MessageBoxes()[0];
  EXPECT_EQ(box.Text, "There are no available COM ports.  No Wx station!");
  EXPECT_EQ(box.Caption, "Error");
  EXPECT_EQ(box.Flags, MB_OK | MB_ICONSTOP);
  EXPECT_TRUE(w.CloseRequested());
  EXPECT_FALSE(headless::TimerRunning(w, 1));
  // Destroying the window runs its shutdown, so a file saved there would show up in the directory
  // listing. The reference w must not be used after this.
  Win.reset();
  // Only the lock that keeps a second program out of the directory.
  EXPECT_EQ(Dir.Names(), std::vector<std::string>{"SKELVANE.LCK"}) << "nothing is saved";
}

TEST_F(StartUp, NoTimerSaysSoAndCloses) {
  Present(1);
  // Set before the start, because the window asks for its timer while starting. A port is present,
  // so the missing timer is the only reason left to close.
  headless::FailTimers(true);
  TStationWindow& w = Start();
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].Text,
            "There are no available Windows Timers.  Skelvane cannot continue!");
  EXPECT_EQ(headless::MessageBoxes()[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_TRUE(w.CloseRequested());
}

TEST_F(StartUp, AboutBoxIsModalAndDiscoveryGoesOnBehindIt) {
  Present(1);
  TStationWindow& w = Start();
  std::string caption, version;
  int ticksInside = -1;
  // Starts at -1 so that a handler that never ran cannot be mistaken for one that counted no
  // ticks.
  headless::SetDialogHandler([&](TDialog& d) {
    caption = d.GetCaption();
    ASSERT_NE(d.Template, nullptr);
    // The version text is picked out by its position in the template, so moving that control to
    // another y makes the check below fail with an empty string.
    for (const auto& c : d.Template->Controls)
      if (c.Kind == TControlKind::Static && c.Y == 20) version = c.Text;
    // The timer keeps firing while the box is open.
    Tick();
    Tick();
    ticksInside = Win->TickCount();
    // The handler runs inside the EvCommand call below and has to end the dialog itself, as no
    // operator is there to do it.
    d.PressButton(IDOK);
  });
  w.EvCommand(CM_HELPABOUT);
  EXPECT_EQ(caption, "About Skelvane");
  EXPECT_EQ(version, "Version 0.1");
  EXPECT_EQ(ticksInside, 2);
}

TEST_F(StartUp, ExitClosesAndNothingIsSavedBeforeAnyRecord) {
  Present(1);
  TStationWindow& w = Start();
  w.EvCommand(CM_EXIT);
  EXPECT_TRUE(w.CloseRequested());
  // Shutdown must write no day file here, because the station never sent a record; only the lock
  // file remains.
  Win.reset();
  EXPECT_EQ(Dir.Names(), std::vector<std::string>{"SKELVANE.LCK"});
}

TEST_F(StartUp, FileCommandsReportFailures) {
  Present(1);
  TStationWindow& w = Start();
  w.EvCommand(CM_FILEOPEN);  // SET00000.SKV does not exist
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].Text, "Problem reading Wx information from file.");
  EXPECT_EQ(headless::MessageBoxes()[0].Caption, "Error");
  EXPECT_EQ(headless::MessageBoxes()[0].Flags, MB_OK | MB_ICONEXCLAMATION);
  // Saving creates the very file the first open could not find. The box count staying at 1 through
  // the save and the second open shows that both succeeded.
  w.EvCommand(CM_FILESAVE);
  EXPECT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists("SET00000.SKV"));
  w.EvCommand(CM_FILEOPEN);
  EXPECT_EQ(headless::MessageBoxes().size(), 1u);
}

// The first record of a run with the station's clock off the computer's by hours: the
// operator is told once, from the message loop, so that the feed goes on meanwhile.
TEST_F(StartUp, StationClockOffTheComputersIsToldOnceAtTheFirstRecord) {
  // Hour 10 agrees with the station and must raise no box; hour 12 is two hours off and must raise
  // one.
  for (int hour : {10, 12}) {  // the station's clock stands at 10:00
    SCOPED_TRACE(hour);
    // Rebuilds the fixture for each hour, so boxes and files from one round do not carry over into
    // the next.
    TearDown();
    SetUp();
    TTestPty& com1 = StationFound(hour);
    // Stays -1 unless a box opens; the handler then records whether the day file was already open
    // at that moment.
    int16 dayFileOpenAtBox = -1;
    headless::SetMessageBoxHandler([&](const headless::TBox&) { dayFileOpenAtBox = Win->Station().DayFileOpen(); });
    com1.Send(Record(601) + "\r");
    Pump();
    // A second record with the clock still off must not raise the warning again, which the count
    // of one box below checks.
    com1.Send(Record(602) + "\r");
    Pump();
    // Both records were taken, so the warning did not cost the feed any data.
    ASSERT_EQ(Win->WxData()->Time.Value, 602);
    const auto& boxes = headless::MessageBoxes();
    if (hour == 10) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "WX station time does not match computer time.  Date recorded may be incorrect.");
    EXPECT_EQ(boxes[0].Caption, "Time Mismatch");
    EXPECT_EQ(boxes[0].Flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(boxes[0].Owner, Win->Handle);
    // Shown after the feed had finished with the record, not from inside it.
    EXPECT_EQ(dayFileOpenAtBox, 1);
  }
}
