// SPDX-License-Identifier: GPL-3.0-or-later
// Searches that gave up: the window program searches for the TNC again from its
// Settings menu; unattended (as the service runs it), the window looks again by itself,
// for the station every few seconds and for the TNC every minute, and keeps the links
// that need no station (the web page) up meanwhile.
#include <cstring>
#include <fstream>

#include "app/web_link.h"
#include "aprs/aprs_config.h"
#include "platform/resource.h"
#include "tests/app/tnc_peer.h"
#include "ui/text_line.h"

namespace {

// The command of a menu item found by its text, as the operator finds it; 0 for none.
int MenuCommand(const char* popup, const char* item) {
  const TMenuTemplate* menu = FindMenu("MainMenu");
  if (!menu) return 0;
  for (const auto& p : menu->Popups) {
    if (std::strcmp(p.Text, popup) != 0) continue;
    for (const auto& i : p.Items)
      if (std::strcmp(i.Text, item) == 0) return i.Id;
  }
  return 0;
}

struct TUnattendedWindow : TStationWindow {
  using TStationWindow::TStationWindow;
  bool Unattended() const override { return true; }
};

struct SearchAgain : TncAppTest {
  void StartUnattended() {
    Win = std::make_unique<TUnattendedWindow>(nullptr, "skelvaned");
    Win->Create();
  }
  // The station on COM1 and a silent candidate on COM2, whose search runs out.
  TTestPty& TncSearchRunsOut(bool unattended) {
    TTestPty& com1 = Present(1);
    TTestPty& com2 = Present(2);
    SetClock(10);
    if (unattended)
      StartUnattended();
    else
      Start();
    com1.Send(Record(600) + "\r");
    Tick();
    EXPECT_EQ(Win->ScanState(), SeekTnc);
    for (int i = 0; i < 20; ++i) Tick();
    EXPECT_STREQ(Win->StatusLine()->GetText(), "No TNC port found.");
    EXPECT_EQ(Win->ScanState(), Running);
    EXPECT_EQ(Win->Ports()[1], nullptr);
    com2.Receive(50);
    return com2;
  }
};

TEST_F(SearchAgain, TheSettingsMenuSearchesForATncSwitchedOnAfterTheSearchRanOut) {
  TTestPty& com2 = TncSearchRunsOut(false);
  // The window program does not search again by itself, a minute and more later.
  for (int i = 0; i < 130; ++i) Tick();
  EXPECT_EQ(Win->ScanState(), Running);
  EXPECT_EQ(Win->TncSearchDue(), 0);
  EXPECT_EQ(com2.Receive(50), "");

  const int search = MenuCommand("&Settings", "&Search for TNC");
  ASSERT_NE(search, 0);
  EXPECT_TRUE(Win->IsMenuItemEnabled(search));
  TTncPeer tnc(com2);
  Win->EvCommand(search);
  EXPECT_EQ(Win->ScanState(), SeekTnc);
  EXPECT_STREQ(Win->StatusLine()->GetText(), "Scanning for TNC COM port.");
  ASSERT_TRUE(TickUntil(tnc, 10, [&] { return Win->ConverseMode() == 1; }));
  EXPECT_EQ(Win->TncPort(), 1);
  EXPECT_EQ(tnc.Received.rfind("\x03" "ECHO\r", 0), 0u) << tnc.Received;
  // Only the ports that are there were opened: the absent COM3 and COM4 raised no box.
  EXPECT_TRUE(headless::MessageBoxes().empty()) << headless::MessageBoxes()[0].Text;
}

TEST_F(SearchAgain, UnattendedTheTncIsSearchedForAgainEveryMinuteUntilOneAnswers) {
  TTestPty& com2 = TncSearchRunsOut(true);
  ASSERT_EQ(Win->TncSearchDue(), TncSearchAgainTicks);
  // A minute with nothing on the TNC's line, then the search of the start again; the
  // TNC still off, it runs out and the next is due a minute later.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int i = 1; i < TncSearchAgainTicks; ++i) Tick();
    EXPECT_EQ(com2.Receive(50), "");
    Tick();
    EXPECT_EQ(Win->ScanState(), SeekTnc);
    EXPECT_EQ(com2.Receive(50), "\x03");
    EXPECT_EQ(com2.Speed(), 1200);
    for (int i = 0; i < 20; ++i) Tick();
    EXPECT_EQ(Win->ScanState(), Running);
    EXPECT_EQ(Win->TncSearchDue(), TncSearchAgainTicks);
    com2.Receive(50);
  }
  // Switched on: the next search finds it, and no other is due.
  TTncPeer tnc(com2);
  for (int i = 0; i < TncSearchAgainTicks; ++i) Tick();
  ASSERT_TRUE(TickUntil(tnc, 10, [&] { return Win->ConverseMode() == 1; }));
  EXPECT_EQ(Win->TncPort(), 1);
  EXPECT_EQ(Win->TncSearchDue(), 0);
  EXPECT_TRUE(headless::MessageBoxes().empty()) << headless::MessageBoxes()[0].Text;
}

TEST_F(SearchAgain, UnattendedAMissingStationIsLookedForAgainWithThePageKeptUp) {
  std::ofstream(ProfileName, std::ios::binary) << "[Skelvane]\nHttpAddress=127.0.0.1:0\n";
  // No port at all at first, then one that sends no records, then the station.
  StartUnattended();
  ASSERT_FALSE(Win->CloseRequested());
  const THttpServer* page = Win->Web().Server();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Win->ScanState(), AwaitStation);
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].Text, "There are no available COM ports.  No Wx station!");
  for (int i = 0; i < StationSearchAgainTicks; ++i) Tick();
  EXPECT_EQ(Win->ScanState(), AwaitStation);  // still none

  TTestPty& com1 = Present(1);
  for (int i = 0; i < StationSearchAgainTicks; ++i) Tick();
  ASSERT_EQ(Win->ScanState(), SeekStation);
  EXPECT_STREQ(Win->StatusLine()->GetText(), "Scanning for WX station COM port.");
  for (int i = 0; i < SearchTimeoutTicks + 1; ++i) Tick();
  EXPECT_EQ(Win->ScanState(), AwaitStation);
  EXPECT_EQ(Win->Ports()[0], nullptr);  // let go while it waits
  ASSERT_EQ(headless::MessageBoxes().size(), 2u);
  EXPECT_EQ(headless::MessageBoxes()[1].Text, "Wx station was not found!");

  SetClock(10);
  for (int i = 0; i < StationSearchAgainTicks; ++i) Tick();
  ASSERT_EQ(Win->ScanState(), SeekStation);
  com1.Send(Record(600) + "\r");
  Tick();
  EXPECT_EQ(Win->StationPort(), 0);
  EXPECT_FALSE(Win->CloseRequested());
  // The same page all along.
  EXPECT_EQ(Win->Web().Server(), page);
}

}  // namespace
