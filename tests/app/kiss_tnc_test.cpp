// SPDX-License-Identifier: GPL-3.0-or-later
// A KISS TNC named in the profile, on a pseudo-terminal and on a TCP port of the test:
// no search, settings from the profile, reports and beacons as AX.25 frames, monitor
// lines of the frames it hears, and a lost connection tried again.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "app/kiss_hint.h"
#include "app/kiss_tnc.h"
#include "aprs/aprs_config.h"
#include "aprs/ax25_frame.h"
#include "aprs/kiss_codec.h"
#include "aprs/tnc_choice.h"
#include "tests/app/app_fixture.h"
#include "tests/app/tcp_listener.h"
#include "tests/app/tnc_peer.h"
#include "tests/support/files.h"
#include "ui/text_line.h"
#include "web/station_view.h"

namespace {

const char Station[] =
    "Callsign=N0CALL-9\nUnprotoPath=WIDE1-1,WIDE2-1\nLatitude=4903.50N\nLongitude=07201.75W\n"
    "PositInterval=5\nBeaconInterval=10\nPersonalBeacon=Test station\n";
const std::string Report = "/111001/4903.50N/07201.75W_090/010/T073/R...p105b0013h46g010U2k";
const std::string Beacon = "/111001/Skelvane v0.1:Test station";

// The monitor lines of every KISS frame in bytes.
std::vector<std::string> Frames(const std::string& bytes) {
  std::vector<std::string> lines;
  TKissDecoder decoder(Ax25MaxFrameBytes);
  decoder.Feed(reinterpret_cast<const uint8*>(bytes.data()), bytes.size(), [&](const uint8* p, size_t n) {
    std::string line;
    lines.push_back(DecodeUiFrame(p, n, line) ? line : "<not AX.25>");
  });
  return lines;
}

std::string HeardFrame(const char* source, const char* info) {
  TAx25Address src, dst;
  ParseAx25Address(source, src);
  ParseAx25Address("APRS", dst);
  const std::vector<uint8> f = KissDataFrame(EncodeUiFrame(src, dst, {}, info));
  return std::string(f.begin(), f.end());
}

struct Kiss : AppTest {
  void Profile(const std::string& kissLines, const char* station = Station) {
    std::ofstream(ProfileName, std::ios::binary) << "[Skelvane]\n" << kissLines << station;
  }
  // The station on COM1 at 10:00, found; the station sends the next minute.
  void StationFoundAt10() {
    TTestPty& com1 = Present(1);
    SetClock(10);
    Start();
    com1.Send(Record(600) + "\r");
    Tick();
    ASSERT_EQ(Win->StationPort(), 0);
  }
  void StationSends(int minute) {
    Com[0]->Send(Record(minute) + "\r");
    Pump();
  }
  // The station's minutes from minute on, at most count of them, each with ticks enough
  // for its report and its beacon; with untilStalled, only until the status line tells a
  // TNC that takes no more bytes. The minute after the last.
  int PassMinutes(int minute, int count, bool untilStalled) {
    for (const int end = minute + count; minute < end; ++minute) {
      if (untilStalled && std::string(Win->StatusLine()->GetText()) == KissStallText) break;
      StationSends(minute);
      for (int i = 0; i < 2 * StatusLineTicks + 2; ++i) Tick();
    }
    return minute;
  }
  // Ticks, pumping, until the wire has given bytes; what it gave.
  std::string TickUntilSent(const std::function<std::string()>& receive, int ticks) {
    std::string got;
    for (int i = 0; i < ticks && got.empty(); ++i) {
      Tick();
      Pump();
      got = receive();
    }
    return got;
  }
};

TEST_F(Kiss, SerialTncIsNamedNotSearchedAndSendsReportAndBeaconAsFrames) {
  Profile("TncMode=kiss\nKissPort=COM2\nKissBaud=4800\n");
  TTestPty& com2 = Present(2);
  int dialogs = 0;
  headless::SetDialogHandler([&](TDialog& d) {
    ++dialogs;
    d.PressButton(IDCANCEL);
  });
  StationFoundAt10();
  EXPECT_EQ(Win->ScanState(), Running);
  EXPECT_STREQ(Win->StatusLine()->GetText(), "Found WX station COM port.  KISS TNC on COM2.");
  EXPECT_EQ(Win->TncPort(), 1);
  EXPECT_EQ(com2.Speed(), 4800);
  EXPECT_EQ(dialogs, 0);
  EXPECT_STREQ(Win->Config()->Callsign, "N0CALL-9");
  EXPECT_TRUE(Win->IsMenuItemEnabled(CM_TNCINFO));

  StationSends(601);
  const std::string first = TickUntilSent([&] { return com2.Receive(10); }, 12);
  EXPECT_EQ(Frames(first), std::vector<std::string>{"N0CALL-9>APRS,WIDE1-1,WIDE2-1:" + Report});
  EXPECT_EQ(Win->TncLine()->GetText(), Report);
  EXPECT_STREQ(Win->StatusLine()->GetText(), "Sending beacon string");
  const std::string second = TickUntilSent([&] { return com2.Receive(10); }, 12);
  EXPECT_EQ(Frames(second), std::vector<std::string>{"N0CALL-9>APRS,WIDE1-1,WIDE2-1:" + Beacon});
  // The bytes on the line were the frames and nothing else: no probe, no command.
  EXPECT_EQ(first.front(), '\xC0');
  EXPECT_EQ(ReadFile(AirLogName),
            "10:01 WxData string built: " + Report + "\r\r\n10:01 Beacon string built: " + Beacon + "\r\r\n");

  // What the TNC hears shows in the TNC line; noise between frames is passed over.
  com2.Send("\r\ncmd:" + HeardFrame("K1ABC-7", "!4000.00N/09000.00W-hello\r") + "\xC0\x00xx\xC0");
  Pump();
  Tick();
  EXPECT_STREQ(Win->TncLine()->GetText(), "K1ABC-7>APRS:!4000.00N/09000.00W-hello");
  // The web page's record: both frames sent, the one heard.
  const TStationView view = Win->View();
  EXPECT_EQ(view.Counts.FramesSent, 2u);
  ASSERT_EQ(view.Sent.size(), 2u);
  EXPECT_EQ(view.Sent[0].Text, Report);
  EXPECT_EQ(view.Sent[1].Text, Beacon);
  EXPECT_EQ(view.Counts.FramesHeard, 1u);
  ASSERT_EQ(view.Heard.size(), 1u);
  EXPECT_EQ(view.Heard[0].Text, "K1ABC-7>APRS:!4000.00N/09000.00W-hello");
}

TEST_F(Kiss, WithoutACallsignTheInfoDialogAsksAndRefusesWhatAx25CannotCarry) {
  Profile("TncMode=KISS\nKissPort=COM2\n", "");
  TTestPty& com2 = Present(2);
  std::vector<std::string> refusals;
  headless::SetMessageBoxHandler([&](const headless::TBox& b) { refusals.push_back(b.Text); });
  int dialogs = 0;
  headless::SetDialogHandler([&](TDialog& d) {
    ++dialogs;
    headless::TypeText(d, 400, "N0CALL-16");
    d.PressButton(IDOK);
    headless::TypeText(d, 400, "N0CALL-1");
    headless::TypeText(d, 410, "A,B,C,D,E,F,G,H,I");
    d.PressButton(IDOK);
    headless::TypeText(d, 410, "WIDE2-2");
    d.PressButton(IDOK);
  });
  StationFoundAt10();
  EXPECT_EQ(com2.Speed(), DefaultKissBaud);
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_NE(refusals[0].find("callsign"), std::string::npos);
  EXPECT_NE(refusals[1].find("path"), std::string::npos);
  EXPECT_NE(ReadFile(ProfileName).find("Callsign = N0CALL-1\n"), std::string::npos);
  StationSends(601);
  const std::string sent = TickUntilSent([&] { return com2.Receive(10); }, 12);
  ASSERT_EQ(Frames(sent).size(), 1u);
  EXPECT_EQ(Frames(sent)[0].rfind("N0CALL-1>APRS,WIDE2-2:/111001/", 0), 0u);
}

// What AX.25 cannot carry is never sent, and said once: on stderr, naming the value,
// the part of it and why, and in the status line for as long as it holds.
TEST_F(Kiss, ACallsignOrPathAx25CannotCarryIsNeverSentAndToldOnce) {
  struct {
    const char* Station;
    const char* Named;  // the value and part the line names
  } cases[] = {
      {"Callsign=N0CALL-16\n", "the callsign \"N0CALL-16\": \"N0CALL-16\" has no SSID of 0 to 15"},
      {"Callsign=N0CALLX\n", "the callsign \"N0CALLX\": \"N0CALLX\" has more than 6 letters or digits"},
      {"Callsign=N0CALL\nUnprotoPath=VIA WIDE2-1\n", "the path \"VIA WIDE2-1\": \"VIA WIDE2-1\" holds a character"},
      {"Callsign=N0CALL\nUnprotoPath=A,B,C,D,E,F,G,H,I\n", "\"I\" is a ninth digipeater; AX.25 carries at most 8"},
      {"Callsign=N0CALL\nUnprotoPath=WIDE1-1,WIDE2-1*\n", "\"WIDE2-1*\" ends in the '*' of a digipeater heard"},
      {"Callsign=N0CALL\nUnprotoPath=,,\n", "the path \",,\": it has an empty digipeater"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Station);
    Profile("TncMode=KISS\nKissPort=COM2\n", (std::string(c.Station) + "PositInterval=1\n").c_str());
    TTestPty& com2 = Present(2);
    testing::internal::CaptureStderr();
    StationFoundAt10();
    StationSends(601);
    EXPECT_EQ(TickUntilSent([&] { return com2.Receive(10); }, StatusLineTicks + 1), "");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(AirLogName));
    const std::string line =
        "skelvane: COM2 (" + com2.Path() + "): nothing is sent on the air: A KISS TNC cannot carry ";
    const size_t at = err.find(line);
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "told once: " << err;
    EXPECT_NE(err.find(c.Named, at), std::string::npos) << err;
    const std::string status = Win->StatusLine()->GetText();
    EXPECT_EQ(status.rfind("A KISS TNC cannot carry ", 0), 0u) << status;
    EXPECT_NE(status.find(c.Named), std::string::npos) << status;
    Win.reset();
  }
}

// A serial TNC that stops taking bytes (its output held) gets no new frame once a few
// wait: nothing more is built, logged or counted, that is told once, and what it gets
// when it takes bytes again is whole frames, each counted once.
TEST_F(Kiss, ASerialTncThatTakesNoMoreBytesGetsNoMoreFramesAndIsToldOnce) {
  Profile("TncMode=KISS\nKissPort=COM2\n", "Callsign=N0CALL-9\nPositInterval=1\nBeaconInterval=1\n");
  TTestPty& com2 = Present(2);
  StationFoundAt10();
  ASSERT_EQ(tcflow(com2.SlaveFd(), TCOOFF), 0);
  testing::internal::CaptureStderr();
  const std::string stalled = "skelvane: COM2 (" + com2.Path() + "): the TNC takes no more bytes";
  auto err = [&] { return testing::internal::GetCapturedStderr(); };
  int minute = PassMinutes(601, 40, true);
  ASSERT_STREQ(Win->StatusLine()->GetText(), KissStallText);
  const uint64_t sent = Win->View().Counts.FramesSent;
  EXPECT_GE(sent, 2u);
  // More minutes pass: nothing more is built, logged or counted while it is stalled.
  minute = PassMinutes(minute, 3, false);
  EXPECT_EQ(Win->View().Counts.FramesSent, sent);
  const std::string log = ReadFile(AirLogName);
  EXPECT_EQ(static_cast<uint64_t>(std::count(log.begin(), log.end(), '\n')), sent);
  ASSERT_EQ(tcflow(com2.SlaveFd(), TCOON), 0);
  std::string bytes;
  for (int i = 0; i < 3 * StatusLineTicks; ++i) {
    Tick();
    Pump();
    bytes += com2.Receive(5);
  }
  const std::string told = err();
  const std::vector<std::string> frames = Frames(bytes);
  EXPECT_GE(frames.size(), sent);  // all of them, and a fresh one after the return
  // What waited was a few frames: no more than the backlog and the one frame it let go.
  size_t held = 0;
  for (uint64_t n = 0; n < sent; ++n) held = bytes.find('\xC0', bytes.find('\xC0', held) + 1) + 1;
  EXPECT_LE(held, KissBacklogBytes + 2 * Ax25MaxFrameBytes + 3);
  for (const std::string& f : frames) EXPECT_EQ(f.rfind("N0CALL-9>APRS:/", 0), 0u) << f;
  EXPECT_EQ(Win->View().Counts.FramesSent, frames.size());
  const size_t at = told.find(stalled);
  ASSERT_NE(at, std::string::npos) << told;
  EXPECT_EQ(told.find(stalled, at + 1), std::string::npos) << told;
  EXPECT_NE(told.find("skelvane: COM2 (" + com2.Path() + "): the TNC takes bytes again\n"), std::string::npos) << told;
}

// A TNC on the network that never reads: once a few frames wait, no more are built,
// logged or counted, which is told once; after ten minutes the frames waiting are stale,
// and the connection that holds them is made anew, so the next report on the air is a
// fresh one.
TEST_F(Kiss, ATcpTncThatNeverReadsKeepsAFewFramesAndGetsAFreshConnection) {
  TListener tnc;
  const int small = 1;
  setsockopt(tnc.Fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);  // inherited by the connection
  Profile("TncMode=KISS\nKissPort=127.0.0.1:" + std::to_string(tnc.Port) + "\n",
          "Callsign=N0CALL-9\nPositInterval=1\nBeaconInterval=1\n");
  testing::internal::CaptureStderr();
  StationFoundAt10();
  ASSERT_TRUE(tnc.Accept());
  const int stale = tnc.Conn;
  tnc.Conn = -1;
  int minute = PassMinutes(601, 100, true);
  ASSERT_STREQ(Win->StatusLine()->GetText(), KissStallText);
  const uint64_t sent = Win->View().Counts.FramesSent;
  minute = PassMinutes(minute, 3, false);
  EXPECT_EQ(Win->View().Counts.FramesSent, sent);
  const std::string log = ReadFile(AirLogName);
  EXPECT_EQ(static_cast<uint64_t>(std::count(log.begin(), log.end(), '\n')), sent);

  // Ten minutes on, the stale frames go with their connection; a new one is made.
  for (int i = 0; i < TicksOf(600 * 1000u) && !tnc.Accept(0); ++i) Tick();
  ASSERT_GE(tnc.Conn, 0);
  const int fresh = minute;
  StationSends(fresh);
  const std::vector<std::string> after = Frames(TickUntilSent([&] { return tnc.Receive(10); }, 2 * StatusLineTicks));
  ASSERT_FALSE(after.empty());
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "/11%02d%02d", fresh / 60, fresh % 60);
  EXPECT_NE(after[0].find(stamp), std::string::npos) << after[0];
  // The old connection ends with whole frames, fewer than were counted.
  tnc.Drop();
  tnc.Conn = stale;
  std::string old;
  for (std::string got; !(got = tnc.Receive(50)).empty();) old += got;
  const std::vector<std::string> kept = Frames(old);
  EXPECT_LT(kept.size(), sent);
  for (const std::string& f : kept) EXPECT_EQ(f.rfind("N0CALL-9>APRS:/", 0), 0u) << f;
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string name = "skelvane: 127.0.0.1:" + std::to_string(tnc.Port) + ": ";
  const size_t at = err.find(name + "the TNC takes no more bytes");
  ASSERT_NE(at, std::string::npos) << err;
  EXPECT_EQ(err.find(name + "the TNC takes no more bytes", at + 1), std::string::npos) << err;
  EXPECT_NE(err.find(name + "the TNC has taken nothing for 600 seconds"), std::string::npos) << err;
}

TEST_F(Kiss, TcpTncIsTriedAgainEveryThreeSecondsAndNothingWaitsWhileItIsDown) {
  TListener tnc;
  Profile("TncMode=KISS\nKissPort=127.0.0.1:" + std::to_string(tnc.Port) + "\n");
  testing::internal::CaptureStderr();
  StationFoundAt10();
  EXPECT_STREQ(Win->StatusLine()->GetText(),
               ("Found WX station COM port.  KISS TNC on 127.0.0.1:" + std::to_string(tnc.Port) + ".").c_str());
  ASSERT_TRUE(tnc.Accept());
  StationSends(601);
  EXPECT_EQ(Frames(TickUntilSent([&] { return tnc.Receive(10); }, 12)),
            std::vector<std::string>{"N0CALL-9>APRS,WIDE1-1,WIDE2-1:" + Report});
  tnc.Send(HeardFrame("K1ABC", ">over TCP"));
  Pump();
  Tick();
  EXPECT_STREQ(Win->TncLine()->GetText(), "K1ABC>APRS:>over TCP");

  // The TNC goes away: told once, and the beacon due meanwhile is neither built nor kept.
  tnc.Drop();
  Pump();
  Tick();
  EXPECT_TRUE(Win->TncLost());
  EXPECT_STREQ(Win->StatusLine()->GetText(), "TNC COM port lost.  Nothing is sent on the air.");
  for (int i = 0; i < 12; ++i) {
    Tick();
    Pump();
  }
  EXPECT_EQ(ReadFile(AirLogName).find("Beacon"), std::string::npos);
  // It listens again: the next attempt, at most three seconds on, connects.
  ASSERT_TRUE(tnc.Accept(0) || [&] {
    for (int i = 0; i < ReopenTicks + 1; ++i) {
      Tick();
      Pump();
      if (tnc.Accept(20)) return true;
    }
    return false;
  }());
  Tick();
  Pump();
  Tick();
  EXPECT_FALSE(Win->TncLost());
  EXPECT_EQ(Frames(TickUntilSent([&] { return tnc.Receive(10); }, 12)),
            std::vector<std::string>{"N0CALL-9>APRS,WIDE1-1,WIDE2-1:" + Beacon});
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string name = "skelvane: 127.0.0.1:" + std::to_string(tnc.Port) + ": ";
  EXPECT_NE(err.find(name + "the TNC is gone; looking for it every 3 seconds\n"), std::string::npos) << err;
  EXPECT_NE(err.find(name + "the TNC is back"), std::string::npos) << err;
}

TEST_F(Kiss, CommandModeWhenTheKeyIsAbsentOrSaysSo) {
  for (const char* mode : {"", "TncMode=command\n", "TncMode=Command\nKissPort=COM2\n"}) {
    Profile(mode);
    Present(2);
    StationFoundAt10();
    EXPECT_EQ(Win->ScanState(), SeekTnc) << mode;
    Win.reset();
  }
}

}  // namespace

namespace {

// A TNC found by the search whose every reply is only a prompt, as a KISS TNC's fake
// prompt gives it: the operator is told which keys choose KISS; a TNC with real replies,
// however unusable, gives no such line.
TEST_F(Kiss, APromptOnlyTncFoundByTheSearchIsNamedAsLookingLikeKiss) {
  struct {
    const char* What;
    const char* Reply;  // to every CR-ended text
    bool Told;
  } cases[] = {
      {"fake prompt", "\r\ncmd:", true},
      {"prompt with a reply in capitals", "\r\nMYCALL N0CALL\r\ncmd:", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Profile("");
    TTestPty& com2 = Present(2);
    headless::SetDialogHandler([](TDialog& d) { d.PressButton(IDCANCEL); });
    StationFoundAt10();
    ASSERT_EQ(Win->ScanState(), SeekTnc);
    testing::internal::CaptureStderr();
    bool told = false;
    for (int i = 0; i < 100 && !(Win->CommandTnc() && Win->CommandTnc()->SetupStep() == TSetupStep::Idle); ++i) {
      Tick();
      const std::string in = com2.Receive(20);
      for (char ch : in)
        if (ch == '\r') com2.Send(c.Reply);
      Pump();
      told = told || std::string(Win->StatusLine()->GetText()) == KissHintText;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(Win->CommandTnc(), nullptr);
    EXPECT_EQ(Win->CommandTnc()->SetupStep(), TSetupStep::Idle);
    EXPECT_EQ(told, c.Told);
    const std::string line = "skelvane: COM2 (" + com2.Path() +
                             "): the TNC answers every query with only a prompt; it looks like a KISS TNC: set "
                             "TncMode=KISS and KissPort=COM2 in section [Skelvane] of SKELVANE.INI\n";
    EXPECT_EQ(err.find(line) != std::string::npos, c.Told) << err;
    Win.reset();
  }
}

}  // namespace

namespace {

// A serial KISS TNC unplugged and plugged in again: the port watch of every adapter.
TEST_F(Kiss, SerialTncThatComesBackGetsTheNextReport) {
  Profile("TncMode=KISS\nKissPort=COM2\n");
  std::unique_ptr<TTestPty> com2 = Plug(2);
  StationFoundAt10();
  StationSends(601);
  ASSERT_EQ(Frames(TickUntilSent([&] { return com2->Receive(10); }, 12)).size(), 1u);
  testing::internal::CaptureStderr();
  Unplug(2, com2);
  Tick();
  Pump();
  Tick();
  EXPECT_TRUE(Win->TncLost());
  for (int i = 0; i < 12; ++i) Tick();  // the beacon falls due meanwhile
  EXPECT_EQ(ReadFile(AirLogName).find("Beacon"), std::string::npos);
  com2 = Plug(2);
  for (int i = 0; i < ReopenTicks + 1 && Win->TncLost(); ++i) Tick();
  EXPECT_FALSE(Win->TncLost());
  EXPECT_EQ(com2->Speed(), DefaultKissBaud);
  EXPECT_EQ(Frames(TickUntilSent([&] { return com2->Receive(10); }, 12)),
            std::vector<std::string>{"N0CALL-9>APRS,WIDE1-1,WIDE2-1:" + Beacon});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("skelvane: COM2 (" + Link(2) + "): the TNC is gone"), std::string::npos) << err;
  EXPECT_NE(err.find("skelvane: COM2 (" + Link(2) + "): the TNC is back"), std::string::npos) << err;
}

}  // namespace

namespace {

// A serial KISS TNC not there at the start (its adapter plugged in later): said to be
// not there yet, watched for as a lost port, and sent to once it is there.
TEST_F(Kiss, ASerialTncMissingAtTheStartIsWatchedForAndTakenUp) {
  Profile("TncMode=KISS\nKissPort=COM2\n");
  MapComPort(2, Link(2));
  int boxes = 0;
  headless::SetMessageBoxHandler([&](const headless::TBox&) { ++boxes; });
  testing::internal::CaptureStderr();
  StationFoundAt10();
  EXPECT_TRUE(Win->TncLost());
  EXPECT_STREQ(Win->StatusLine()->GetText(), "TNC not there yet.  Nothing is sent on the air.");
  for (int i = 0; i < 3 * ReopenTicks; ++i) Tick();
  EXPECT_LE(boxes, 1);  // the open at the start; the attempts after it say nothing more
  std::unique_ptr<TTestPty> com2 = Plug(2);
  for (int i = 0; i < ReopenTicks + 1 && Win->TncLost(); ++i) Tick();
  EXPECT_FALSE(Win->TncLost());
  EXPECT_EQ(com2->Speed(), DefaultKissBaud);
  StationSends(601);
  EXPECT_EQ(Frames(TickUntilSent([&] { return com2->Receive(10); }, 12)),
            std::vector<std::string>{"N0CALL-9>APRS,WIDE1-1,WIDE2-1:" + Report});
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string name = "skelvane: COM2 (" + Link(2) + "): the TNC ";
  const size_t at = err.find(name + "is not there yet; looking for it every 3 seconds\n");
  ASSERT_NE(at, std::string::npos) << err;
  EXPECT_EQ(err.find(name + "is not there yet", at + 1), std::string::npos) << err;
  EXPECT_NE(err.find(name + "is there\n"), std::string::npos) << err;
  EXPECT_EQ(err.find(name + "is gone"), std::string::npos) << err;
  EXPECT_EQ(Win->View().Counts.PortLosses, 0u);  // never lost: not there yet
}

// A path longer than a command-mode TNC holds goes out whole in a KISS frame, up to
// AX.25's eight digipeaters.
TEST_F(Kiss, ALongPathGoesOutWhole) {
  for (const char* path : {"K1ABC-10,W2XYZ-11,WIDE1-1,WIDE2-1", "K1ABC-10,K2ABC-11,K3ABC-12,K4ABC-13,K5ABC-14,"
                                                                 "K6ABC-15,WIDE1-1,WIDE2-1"}) {
    SCOPED_TRACE(path);
    Profile("TncMode=KISS\nKissPort=COM2\n", (std::string("Callsign=N0CALL-9\nUnprotoPath=") + path + "\n").c_str());
    TTestPty& com2 = Present(2);
    StationFoundAt10();
    StationSends(601);
    const std::vector<std::string> frames = Frames(TickUntilSent([&] { return com2.Receive(10); }, 12));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rfind(std::string("N0CALL-9>APRS,") + path + ":/", 0), 0u) << frames[0];
    EXPECT_NE(ReadFile(ProfileName).find(path), std::string::npos);
    Win.reset();
  }
}

}  // namespace

namespace {

// TncMode=KISS on a command-mode TNC: it answers each frame in text with its prompt
// (the frame's control byte 0x03 is its Ctrl-C). Told once which key to change; a KISS
// TNC that hears a frame with the same text in it is not taken for one.
TEST_F(Kiss, ACommandModeTncNamedAsKissGetsTheHint) {
  struct {
    const char* What;
    bool CommandMode;  // the simulated command-mode TNC; else a KISS TNC hearing "cmd:"
  } cases[] = {{"command-mode TNC", true}, {"KISS TNC", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Profile("TncMode=KISS\nKissPort=COM2\n");
    TTestPty& com2 = Present(2);
    TTncPeer tnc(com2);
    testing::internal::CaptureStderr();
    StationFoundAt10();
    if (!c.CommandMode) com2.Send(HeardFrame("K1ABC", "\r\ncmd:"));
    StationSends(601);
    for (int i = 0; i < 3 * StatusLineTicks; ++i) {
      Tick();
      Pump();
      if (c.CommandMode) tnc.Serve();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "skelvane: COM2 (" + com2.Path() +
                             "): the TNC answers KISS frames with the command prompt cmd: in text; it looks like a "
                             "command-mode TNC: remove TncMode=KISS (and KissPort) from section [Skelvane] of "
                             "SKELVANE.INI\n";
    const size_t at = err.find(line);
    EXPECT_EQ(at != std::string::npos, c.CommandMode) << err;
    if (at != std::string::npos) {
      EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "told once: " << err;
    }
    EXPECT_EQ(std::string(Win->StatusLine()->GetText()) == CommandModeHintText, c.CommandMode)
        << Win->StatusLine()->GetText();
    // No more frames are typed into a command-mode TNC once it has shown itself.
    EXPECT_EQ(Win->View().Counts.FramesSent, c.CommandMode ? 1u : 2u);
    Win.reset();
  }
}

}  // namespace

