// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <fstream>

#include "serial/comm_port.h"
#include "tests/app/app_fixture.h"
#include "ui/text_line.h"
#include "ui/readout_panel.h"
#include "ui/value_label.h"
#include "weather/wxdata.h"

using Supervisor = AppTest;

TEST_F(Supervisor, StationOnTheOnlyPortThenSummaryLinesEveryTenTicks) {
  TTestPty& com1 = Present(1);
  SetClock(10);
  TStationWindow& w = Start();
  com1.Send("noise\r" + Record(600) + "\r");
  Tick();
  EXPECT_EQ(w.StationPort(), 0);
  EXPECT_EQ(w.PortsLeft(), 0);
  EXPECT_EQ(w.ScanState(), Running);
  EXPECT_STREQ(w.StatusLine()->GetText(), "Found WX station COM port.  No TNC port.");
  EXPECT_EQ(Win->TickCount(), 0);  // the find ends the tick early

  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_EQ(Win->TickCount(), 10);
  Tick();  // TickCount 10: emptied, then the next summary line in the same tick
  EXPECT_EQ(std::string(w.StatusLine()->GetText()).rfind("Today's pressure: Max=", 0), 0u);
  EXPECT_EQ(Win->TickCount(), 1);
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_EQ(std::string(w.StatusLine()->GetText()).rfind("Today's indoor temp: Max=", 0), 0u);
}

TEST_F(Supervisor, StationMissingAfterFourTicks) {
  TTestPty& com1 = Present(1);
  TStationWindow& w = Start();
  for (int i = 0; i < 4; ++i) {
    com1.Send(std::string("!!") + std::string(39, '0') + "\r");   // 41 characters
    com1.Send(std::string("!!") + std::string(41, '0') + "\r");   // 43 characters
    Tick();
  }
  EXPECT_EQ(w.StationPort(), -1);
  EXPECT_TRUE(headless::MessageBoxes().empty());
  com1.Send(Record(600) + "\r");  // too late: the fifth tick gives up before reading
  Tick();
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].Text, "Wx station was not found!");
  EXPECT_EQ(headless::MessageBoxes()[0].Caption, "Error");
  EXPECT_EQ(headless::MessageBoxes()[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_TRUE(w.CloseRequested());
  EXPECT_EQ(w.StationPort(), -1);
}

TEST_F(Supervisor, StationAmongOtherPortsStartsTheTncSearch) {
  TTestPty& com1 = Present(1);
  TTestPty& com3 = Present(3);
  SetClock(10);
  TStationWindow& w = Start();
  com1.Send("cmd:\r");  // a line on another port is dropped during the station search
  com3.Send(Record(600) + "\r");
  Tick();
  EXPECT_EQ(w.StationPort(), 2);
  EXPECT_EQ(w.ScanState(), SeekTnc);
  EXPECT_STREQ(w.StatusLine()->GetText(), "Found WX station COM port.  Scanning for TNC COM port.");
  // The candidate is reopened at 1200 and poked with 0x03; then probed with ECHO.
  EXPECT_EQ(com1.Receive(), "\x03");
  Tick();
  EXPECT_EQ(com1.Receive(), "ECHO\r");
  // Without an answer the search walks the speeds and gives up after 20 ticks.
  for (int i = 0; i < 19; ++i) Tick();
  EXPECT_STREQ(w.StatusLine()->GetText(), "No TNC port found.");
  EXPECT_EQ(w.ScanState(), Running);
  EXPECT_EQ(w.Ports()[0], nullptr);
  EXPECT_NE(w.Ports()[2], nullptr);
}

TEST_F(Supervisor, FeedLoadsTodayAtTheFirstRecordBeforeRepainting) {
  TTestPty& com1 = Present(1);
  SetClock(10);
  // Earlier today (day 100 of 2026): one pressure slot at minute 100.
  {
    std::ofstream f("SET26100.SKV", std::ios::binary);
    f << "Pressure\r\n";
    for (int i = 0; i < 289; ++i) f << (i == 20 ? "10000 9990 9995" : "") << "\r\n";
  }
  TStationWindow& w = Start();
  com1.Send(Record(600) + "\r");
  Tick();
  ASSERT_EQ(w.StationPort(), 0);
  for (TValueLabel* r : w.Readouts()->Readouts) headless::ResetInvalidations(*r);
  com1.Send(Record(601) + "\r" + Record(602) + "\r");
  Pump();
  EXPECT_EQ(w.Station().DayFileOpen(), 1);
  EXPECT_EQ(w.WxData()->Today.Pressure.GetMax(20), 10000);  // loaded
  EXPECT_EQ(w.WxData()->Today.Pressure.GetMax(120), 10132); // and the live slot
  EXPECT_EQ(w.WxData()->Time.Value, 602);
  // The time readout was repainted after the load.
  EXPECT_GT(headless::Invalidations(*w.Readouts()->Readouts[9]).Count, 0);
}

TEST_F(Supervisor, RolloverSavesYesterdayAndTodayIsSavedAtShutdown) {
  TTestPty& com1 = Present(1);
  SetClock(23);
  TStationWindow& w = Start();
  com1.Send(Record(1438, 100) + "\r");
  Tick();
  com1.Send(Record(1439, 100, 700) + "\r" + Record(0, 101, 650) + "\r");
  Pump();
  EXPECT_EQ(w.Station().DayFileOpen(), 1);
  EXPECT_TRUE(std::filesystem::exists("SET26100.SKV"));
  EXPECT_FALSE(std::filesystem::exists("SET26101.SKV"));
  Win.reset();
  std::ifstream f("SET26101.SKV", std::ios::binary);
  std::string tag, first;
  std::getline(f, tag);
  EXPECT_EQ(tag, "Pressure\r");
  // Slot 0 of the outdoor temperature holds the record of minute 0.
  std::string line;
  for (int i = 0; i < 1 + 289 + 1 + 289 + 1; ++i) std::getline(f, line);
  EXPECT_EQ(line, "650 650 650\r");
}

TEST_F(Supervisor, FeedIgnoresOtherDevicesAndOtherBits) {
  TTestPty& com1 = StationFound(10);
  TStationWindow& w = *Win;
  ASSERT_EQ(w.StationPort(), 0);
  com1.Send(Record(601) + "\r");
  int16 id = w.Ports()[0]->DeviceId;
  w.OnCommNotify(static_cast<int16>(id + 1), CN_RECEIVE);
  w.OnCommNotify(id, 0x0002);
  EXPECT_EQ(w.WxData()->Time.Value, 0);
  w.OnCommNotify(id, CN_RECEIVE);
  EXPECT_EQ(w.WxData()->Time.Value, 601);
}

// The operator is away while a box is open: the station's records go on arriving and
// every one of them is taken, through the driver's own notifications, before anyone
// presses OK. Here the clock warning and a burst without CR open their boxes in turn.
TEST_F(Supervisor, RecordsKeepComingWhileABoxIsOpen) {
  TTestPty& com1 = StationFound(15);  // the station says 10:00
  TStationWindow& w = *Win;
  int minute = 601;
  std::vector<std::string> seen;
  headless::SetMessageBoxHandler([&](const headless::TBox& box) {
    seen.push_back(box.Text);
    for (int i = 0; i < 30; ++i) {
      com1.Send(Record(++minute) + "\r");
      Pump();
      ASSERT_EQ(w.WxData()->Time.Value, minute) << box.Text;
    }
  });
  com1.Send(Record(601) + "\r");
  Pump();
  com1.Send(std::string(2100, 'x') + "\r");
  Pump();
  com1.Send(Record(++minute) + "\r");
  Pump();
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "WX station time does not match computer time.  Date recorded may be incorrect.",
                      "COM buffer overflow."}));
  EXPECT_EQ(w.WxData()->Time.Value, minute);
  EXPECT_EQ(w.WxData()->Today.Pressure.DayCell.Count, minute - 600);
  EXPECT_FALSE(w.TickBusy());
  EXPECT_FALSE(w.Station().FeedBusy());
}

TEST_F(Supervisor, UnpluggedStationIsReportedOnce) {
  TTestPty& com1 = StationFound(10);
  TStationWindow& w = *Win;
  ASSERT_EQ(w.StationPort(), 0);
  com1.Send(Record(601) + "\r");
  Pump();
  ASSERT_EQ(w.WxData()->Time.Value, 601);

  com1.Hangup();
  Pump();
  for (int i = 0; i < 30; ++i) Tick();
  Pump();
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].Text, "Problem reading COM device.");
  EXPECT_EQ(headless::MessageBoxes()[0].Caption, "Communications Error");
  EXPECT_FALSE(w.CloseRequested());
  EXPECT_EQ(w.WxData()->Time.Value, 601);
}

// The station's adapter drops out and comes back under the same name (the link stands
// for /dev/serial/by-id/...), twice: each loss is told once, the status line says the
// readings are not live for as long as it lasts, and the feed resumes with no restart.
TEST_F(Supervisor, StationThatComesBackIsReopenedAndTheFeedResumes) {
  const std::string link = Link(1);
  auto pty = Plug(1);
  SetClock(10);
  TStationWindow& w = Start();
  pty->Send(Record(600) + "\r");
  Tick();
  ASSERT_EQ(w.StationPort(), 0);
  int minute = 601;
  pty->Send(Record(minute) + "\r");
  Pump();
  ASSERT_EQ(w.WxData()->Time.Value, minute);

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testing::internal::CaptureStderr();
    Unplug(1, pty);
    Pump();
    Tick();
    EXPECT_STREQ(w.StatusLine()->GetText(), "WX station COM port lost.  Readings are not live.");
    // The summary rotation goes on but does not hide the loss; nothing else is told.
    for (int i = 0; i < 25; ++i) Tick();
    EXPECT_STREQ(w.StatusLine()->GetText(), "WX station COM port lost.  Readings are not live.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skelvane: COM1 (" + link + "): the weather station is gone; looking for it every 3 seconds\n");
    EXPECT_EQ(headless::MessageBoxes().size(), static_cast<size_t>(round));
    EXPECT_EQ(headless::MessageBoxes().back().Text, "Problem reading COM device.");

    // Back under the same name: found within one period of looking, at 2400.
    testing::internal::CaptureStderr();
    pty = Plug(1);
    for (int i = 0; i < ReopenTicks && w.StationLost(); ++i) Tick();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "skelvane: COM1 (" + link + "): the weather station is back\n");
    EXPECT_STREQ(w.StatusLine()->GetText(), "Found WX station COM port again.");
    EXPECT_EQ(pty->Speed(), 2400);
    minute += 2;
    pty->Send(Record(minute - 1) + "\r" + Record(minute) + "\r");
    Pump();
    EXPECT_EQ(w.WxData()->Time.Value, minute);
    for (int i = 0; i < 12; ++i) Tick();
    EXPECT_NE(std::string(w.StatusLine()->GetText()).find("Max="), std::string::npos);
  }
  EXPECT_EQ(w.WxData()->Today.Pressure.DayCell.Count, minute - 600);
  EXPECT_FALSE(w.CloseRequested());
}
