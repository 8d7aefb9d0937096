// SPDX-License-Identifier: GPL-3.0-or-later
// The TNC kind chosen at run time: the link of the moment is let go and the TNC chosen
// taken up at once, with the schedule carrying on.
#include <fstream>

#include "app/kiss_tnc.h"
#include "aprs/aprs_config.h"
#include "aprs/ax25_frame.h"
#include "aprs/kiss_codec.h"
#include "resources/dialog_ids.h"
#include "tests/app/app_fixture.h"
#include "tests/app/tnc_peer.h"
#include "tests/support/files.h"
#include "ui/text_line.h"

namespace {

const char Profile[] =
    "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\nLatitude=4903.50N\nLongitude=07201.75W\n"
    "PositInterval=5\nBeaconInterval=10\nPersonalBeacon=Test station\n";
const std::string Report601 = "N0CALL>APRS,WIDE2-2:/111001/4903.50N/07201.75W_090/010/T073/R...p105b0013h46g010U2k";
const std::string Beacon601 = "N0CALL>APRS,WIDE2-2:/111001/Skelvane v0.1:Test station";

struct TncKindSwitch : TncAppTest {
  // The operator's choice in the TNC kind dialog, made with "Done".
  void Choose(bool kiss, const char* port, const char* baud) {
    headless::SetDialogHandler([=](TDialog& d) {
      d.CheckItem(IDC_KISSTNC, kiss);
      headless::TypeText(d, IDC_KISSPORT, port);
      headless::TypeText(d, IDC_KISSBAUD, baud);
      d.PressButton(IDOK);
    });
    Win->EvCommand(CM_TNCKIND);
    headless::SetDialogHandler(nullptr);
  }
  // The monitor lines of the KISS frames sent on the pseudo-terminal within n ticks.
  std::vector<std::string> KissFramesWithin(TTestPty& pty, int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) {
      Tick();
      Pump();
      bytes += pty.Receive(5);
    }
    std::vector<std::string> lines;
    TKissDecoder decoder(Ax25MaxFrameBytes);
    decoder.Feed(reinterpret_cast<const uint8*>(bytes.data()), bytes.size(), [&](const uint8* p, size_t size) {
      std::string line;
      lines.push_back(DecodeUiFrame(p, size, line) ? line : "<not AX.25>");
    });
    return lines;
  }
};

TEST_F(TncKindSwitch, CommandToKissAndBackTakesEachTncUpAtOnceAndSendsNothingTwice) {
  std::ofstream(ProfileName, std::ios::binary) << Profile;
  TTestPty& com3 = Present(3);            // the KISS TNC
  TTestPty& com2 = StationAndCandidate();  // the command-mode TNC
  TTncPeer tnc(com2);
  tnc.Serve();
  // COM3 is a candidate too, and says nothing.
  ASSERT_TRUE(TickUntil(tnc, 10, [&] { return Win->ConverseMode() == 1; }));
  ASSERT_EQ(Win->TncPort(), 1);
  EXPECT_EQ(Win->Ports()[2], nullptr);
  StationSends(601);
  ASSERT_TRUE(TickUntil(tnc, 12, [&] { return !tnc.OnAir.empty(); }));
  EXPECT_EQ(tnc.OnAir, std::vector<std::string>{Report601});
  com3.Receive(50);

  // To KISS on COM3: the command-mode TNC's port is let go, the KISS one opened at
  // its speed, and the beacon still due goes out as a frame; the report is not sent again.
  Choose(true, "COM3", "4800");
  EXPECT_EQ(Win->ScanState(), Running);
  EXPECT_EQ(Win->Ports()[1], nullptr);
  EXPECT_EQ(Win->TncPort(), 2);
  EXPECT_NE(dynamic_cast<TKissTnc*>(Win->Tnc()), nullptr);
  EXPECT_EQ(com3.Speed(), 4800);
  EXPECT_STREQ(Win->StatusLine()->GetText(), "Found WX station COM port.  KISS TNC on COM3.");
  EXPECT_TRUE(Win->IsMenuItemEnabled(CM_TNCINFO));
  EXPECT_EQ(KissFramesWithin(com3, 12), std::vector<std::string>{Beacon601});
  tnc.Serve();
  EXPECT_EQ(tnc.OnAir, std::vector<std::string>{Report601});  // nothing more on the old TNC
  EXPECT_EQ(tnc.Received.find("ECHO", tnc.Received.rfind("CONV")), std::string::npos);
  std::string profile = ReadFile(ProfileName);
  EXPECT_NE(profile.find("TncMode = KISS\nKissPort = COM3\nKissBaud = 4800\n"), std::string::npos) << profile;
  // Nothing is due until minute 606.
  StationSends(602);
  EXPECT_EQ(KissFramesWithin(com3, 12), std::vector<std::string>{});

  // Back to command mode: the search starts again over every port but the station's,
  // COM3 included, and finds the command-mode TNC on COM2.
  Choose(false, "COM3", "4800");
  EXPECT_EQ(Win->ScanState(), SeekTnc);
  EXPECT_EQ(Win->Tnc(), nullptr);
  EXPECT_STREQ(Win->StatusLine()->GetText(), "Scanning for TNC COM port.");
  EXPECT_FALSE(Win->IsMenuItemEnabled(CM_TNCINFO));
  EXPECT_NE(Win->Ports()[1], nullptr);
  EXPECT_NE(Win->Ports()[2], nullptr);
  EXPECT_EQ(com2.Speed(), 1200);
  EXPECT_EQ(com3.Receive(50), "\x03");  // woken as a candidate, not sent a frame
  tnc.Received.clear();
  tnc.Serve();
  ASSERT_TRUE(TickUntil(tnc, 12, [&] { return Win->ConverseMode() == 1; }));
  EXPECT_EQ(Win->TncPort(), 1);
  EXPECT_EQ(Win->Ports()[2], nullptr);  // the KISS port is closed once the TNC is found
  EXPECT_EQ(tnc.Received, "\x03" "ECHO\rMYcall\rUnproto\rBText\rBEACON E 0\rCONV\r");
  profile = ReadFile(ProfileName);
  EXPECT_NE(profile.find("TncMode = command\n"), std::string::npos) << profile;

  // The schedule went on: the next report is the one at 10:06, once.
  StationSends(603);
  EXPECT_FALSE(TickUntil(tnc, 12, [&] { return tnc.OnAir.size() > 1; }));
  StationSends(606);
  ASSERT_TRUE(TickUntil(tnc, 12, [&] { return tnc.OnAir.size() > 1; }));
  ASSERT_EQ(tnc.OnAir.size(), 2u);
  EXPECT_EQ(tnc.OnAir[1].rfind("N0CALL>APRS,WIDE2-2:/111006/", 0), 0u) << tnc.OnAir[1];
}

TEST_F(TncKindSwitch, CancelOrTheSameChoiceLeavesTheTncAlone) {
  std::ofstream(ProfileName, std::ios::binary) << Profile;
  TTncPeer tnc(StationAndCandidate());
  tnc.Serve();
  ASSERT_TRUE(TickUntil(tnc, 10, [&] { return Win->ConverseMode() == 1; }));
  TTncLink* const link = Win->Tnc();

  headless::SetDialogHandler([](TDialog& d) {
    d.CheckItem(IDC_KISSTNC, true);
    headless::TypeText(d, IDC_KISSPORT, "COM3");
    d.PressButton(IDCANCEL);
  });
  Win->EvCommand(CM_TNCKIND);
  EXPECT_EQ(ReadFile(ProfileName), Profile);
  EXPECT_EQ(Win->Tnc(), link);
  // "Done" on command mode again: written, and the TNC in converse mode kept.
  Choose(false, "", "9600");
  EXPECT_EQ(Win->Tnc(), link);
  EXPECT_EQ(Win->ConverseMode(), 1);
  EXPECT_EQ(Win->ScanState(), Running);
  Tick();
  EXPECT_EQ(tnc.Serve(), "");
}

TEST_F(TncKindSwitch, AKissPortChosenBeforeTheStationIsFoundIsLeftOutOfTheSearches) {
  TTestPty& com1 = Present(1);
  TTestPty& com2 = Present(2);
  SetClock(10);
  Start();
  ASSERT_EQ(Win->ScanState(), SeekStation);
  ASSERT_NE(Win->Ports()[1], nullptr);
  // Written first by the KISS TNC's dialog: the station values it asks for are cancelled.
  Choose(true, "COM2", "9600");
  EXPECT_EQ(Win->Ports()[1], nullptr);
  headless::SetDialogHandler([](TDialog& d) { d.PressButton(IDCANCEL); });
  com1.Send(Record(600) + "\r");
  Tick();
  EXPECT_EQ(Win->StationPort(), 0);
  EXPECT_EQ(Win->TncPort(), 1);
  EXPECT_EQ(com2.Speed(), 9600);
  EXPECT_STREQ(Win->StatusLine()->GetText(), "Found WX station COM port.  KISS TNC on COM2.");
}

TEST_F(TncKindSwitch, ALostTncLetGoLeavesNoLossBehind) {
  // Nobody listens on port 1 of the loopback: the connection is refused, the TNC lost.
  std::ofstream(ProfileName, std::ios::binary) << std::string(Profile) + "TncMode=KISS\nKissPort=127.0.0.1:1\n";
  TTestPty& com1 = Present(1);
  TTestPty& com2 = Present(2);
  SetClock(10);
  Start();
  com1.Send(Record(600) + "\r");
  for (int i = 0; i < 20 && !Win->TncLost(); ++i) {
    Tick();
    Pump();
  }
  ASSERT_TRUE(Win->TncLost());
  Choose(true, "COM2", "9600");
  EXPECT_FALSE(Win->TncLost());
  EXPECT_EQ(Win->TncPort(), 1);
  EXPECT_STREQ(Win->StatusLine()->GetText(), "Found WX station COM port.  KISS TNC on COM2.");
  StationSends(601);
  EXPECT_EQ(KissFramesWithin(com2, 12), std::vector<std::string>{Report601});
}

}  // namespace
