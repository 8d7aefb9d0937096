// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/aprs_is_link.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "app/aprs_is_texts.h"
#include "aprs/aprs_config.h"
#include "aprs/standard_strings.h"
#include "tests/app/app_fixture.h"
#include "tests/app/tcp_listener.h"
#include "ui/text_line.h"
#include "weather/rain_history.h"

namespace {

constexpr const char StationLines[] =
    "Callsign=N0CALL\nLatitude=4903.50N\nLongitude=07201.75W\nPersonalBeacon=Home QTH\nBeaconInterval=10\n";
// 2026-12-25 23:41:17 UTC: not near a fifth minute's mark.
constexpr std::int64_t StartWall = 1798242077;

// The station found and sending; a link of the test's own with the test's clock, over
// the keys of its own profile (the window's link has none and stays off).
struct AprsIsLinkTest : AppTest {
  TListener Server;
  std::int64_t SteadyMs = 1000000;
  std::int64_t WallSeconds = StartWall;
  std::unique_ptr<TAprsIsLink> Link;
  int Minute = 601;

  void Begin(const std::string& keys, int port = -1) {
    // The reports are stamped with this, and the test's expectations too.
    const TUtcTime utc{25, 23, 41};
    SetUtcTimeOverride(&utc);
    std::ofstream(ProfileName, std::ios::binary) << "[Skelvane]\n" << StationLines;
    std::ofstream("aprsis.ini", std::ios::binary)
        << "[Skelvane]\n" << StationLines << "AprsIsServer=127.0.0.1:" << (port < 0 ? Server.Port : port) << "\n" << keys;
    chmod("aprsis.ini", 0600);  // as a profile holding a passcode is kept
    StationFound(10);
    Feed();
    Link = std::make_unique<TAprsIsLink>(Win.get(), *Win->WxData(), Win->PortWatch(), *Win->StatusLine(),
                                         TAprsIsClock{[this] { return SteadyMs; }, [this] { return WallSeconds; }});
    Link->Start("aprsis.ini");
  }
  // A record from the station, so the readings stay live.
  void Feed() {
    Com[0]->Send(Record(Minute++) + "\r");
    Pump();
  }
  // Time passes in ticks of the supervisor, the station sending every minute.
  void Pass(std::int64_t ms) {
    for (std::int64_t t = 0; t < ms; t += TickPeriodMs) {
      SteadyMs += TickPeriodMs;
      if (SteadyMs % 1000 == 0) ++WallSeconds;
      if (SteadyMs % 60000 == 0) Feed();
      Link->Tick();
    }
  }
  // Ticks until the state is reached, at most ms; true when it was.
  void TearDown() override {
    Link.reset();
    SetUtcTimeOverride(nullptr);
    AppTest::TearDown();
  }
  bool PassUntil(TAprsIsState state, std::int64_t ms) {
    for (std::int64_t t = 0; t < ms && Link->State() != state; t += TickPeriodMs) {
      Pass(TickPeriodMs);
      headless::Pump(1);
    }
    return Link->State() == state;
  }
};

TEST_F(AprsIsLinkTest, LicensedLoginKeepsOneConnectionAndSendsReportAndBeacon) {
  testing::internal::CaptureStderr();
  Begin("AprsIsPasscode=12345\nAprsIsInterval=10\n");
  ASSERT_TRUE(Server.Accept());
  ASSERT_TRUE(PassUntil(TAprsIsState::LoggingIn, 5000));
  EXPECT_EQ(Server.Receive(), "user N0CALL pass 12345 vers Skelvane 0.1\r\n");
  Server.Send("# aprsc 2.1.14\r\n# logresp N0CALL verified, server T2TEST\r\n");
  ASSERT_TRUE(PassUntil(TAprsIsState::LoggedIn, 5000));
  Pass(TickPeriodMs);
  const std::string got = Server.Receive();
  const TUtcTime utc = GetUtcTime();
  const TWxData& wx = *Win->WxData();
  EXPECT_EQ(got, "N0CALL>APRS,TCPIP*:" +
                     BuildStandardWxReport(wx, wx.RainHistory.Figures(), utc, "4903.50N", "07201.75W") + "\n" +
                     "N0CALL>APRS,TCPIP*:" + BuildStatusBeacon(utc, "Home QTH") + "\n");
  EXPECT_EQ(Link->Counts().ReportsSent, 2u);
  EXPECT_EQ(Link->Counts().Connects, 1u);
  // Keepalives hold the link; the next report comes an interval later on the same connection.
  for (int i = 0; i < 30; ++i) {
    Server.Send("# keepalive\r\n");
    Pass(20000);
  }
  EXPECT_EQ(Link->State(), TAprsIsState::LoggedIn);
  const std::string later = Server.Receive();
  EXPECT_EQ(std::count(later.begin(), later.end(), '\n'), 1 + 1) << later;  // one report at 10 min, and the beacon
  EXPECT_EQ(Link->Counts().Connects, 1u);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string name = "skelvane: APRS-IS 127.0.0.1:" + std::to_string(Server.Port) + ": ";
  EXPECT_NE(err.find(name + "connecting as N0CALL\n"), std::string::npos) << err;
  EXPECT_NE(err.find(name + "logged in as N0CALL, verified by T2TEST\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("12345"), std::string::npos) << err;
  EXPECT_EQ(Link->View().State, "verified");
}

TEST_F(AprsIsLinkTest, AnUnverifiedLicensedLoginIsToldOnce) {
  testing::internal::CaptureStderr();
  Begin("");
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(PassUntil(TAprsIsState::Connecting, 6000));
    ASSERT_TRUE(Server.Accept(2000));
    ASSERT_TRUE(PassUntil(TAprsIsState::LoggingIn, 5000));
    EXPECT_EQ(Server.Receive(), "user N0CALL pass -1 vers Skelvane 0.1\r\n");
    Server.Send("# logresp N0CALL unverified, server T2TEST\r\n");
    ASSERT_TRUE(PassUntil(TAprsIsState::LoggedIn, 5000));
    EXPECT_STREQ(Win->StatusLine()->GetText(), AprsIsStatusUnverified);
    Server.Drop();
    ASSERT_TRUE(PassUntil(TAprsIsState::Waiting, 5000));
  }
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string told = std::string(AprsIsUnverifiedText) + "T2TEST" + AprsIsUnverifiedWhy;
  const size_t at = err.find(told);
  ASSERT_NE(at, std::string::npos) << err;
  EXPECT_EQ(err.find(told, at + 1), std::string::npos) << err;
}

// Each fault: what the server does, the reason told, and the first wait of the back-off.
TEST_F(AprsIsLinkTest, FaultsAreToldOnceAndTheReconnectsBackOff) {
  struct {
    const char* Name;
    std::function<void(AprsIsLinkTest&)> Server;  // once the connection is accepted
    const char* Why;
    int FirstWait;  // seconds
  } cases[] = {
      {"closes at the login", [](AprsIsLinkTest& t) { t.Server.Drop(); }, AprsIsRefusedWhy,
       AprsIsLongestBackoffSeconds},
      {"never answers the login", [](AprsIsLinkTest&) {}, AprsIsNoLogrespWhy, AprsIsFirstBackoffSeconds},
      // The answer read before the close counts: logged in, then closed, not refused.
      {"closes right after the logresp",
       [](AprsIsLinkTest& t) {
         t.Server.Send("# logresp N0CALL verified, server T2TEST\r\n");
         t.Server.Drop();
       },
       AprsIsClosedWhy, AprsIsFirstBackoffSeconds},
      {"silent after the login",
       [](AprsIsLinkTest& t) { t.Server.Send("# logresp N0CALL verified, server T2TEST\r\n"); }, AprsIsSilentWhy,
       AprsIsFirstBackoffSeconds},
      {"binary noise and a 1 MB line",
       [](AprsIsLinkTest& t) {
         std::string noise(1 << 20, '\x01');
         for (size_t i = 0; i < noise.size(); i += 7) noise[i] = static_cast<char>(i);
         t.Server.Send("# logresp N0CALL verified, server T2TEST\r\n");
         (void)!write(t.Server.Conn, noise.data(), 65536);
       },
       AprsIsSilentWhy, AprsIsFirstBackoffSeconds},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::internal::CaptureStderr();
    Begin("AprsIsPasscode=12345\n");
    ASSERT_TRUE(Server.Accept());
    ASSERT_TRUE(PassUntil(TAprsIsState::LoggingIn, 5000));
    c.Server(*this);
    ASSERT_TRUE(PassUntil(TAprsIsState::Waiting, AprsIsSilentMs + 60000));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string(AprsIsLostText) + c.Why + AprsIsAgainText + std::to_string(c.FirstWait) +
                       " seconds\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(Link->Counts().Failures, 1u);
    // No attempt before the wait is over, one right after it.
    Server.Drop();
    Pass(c.FirstWait * 1000 - 2 * TickPeriodMs);
    EXPECT_EQ(Link->State(), TAprsIsState::Waiting);
    Pass(2 * TickPeriodMs);
    EXPECT_EQ(Link->State(), TAprsIsState::Connecting);
    ASSERT_TRUE(Server.Accept());
    Server.Drop();
    Link.reset();
    Win.reset();
    headless::Reset();
    FirstRecord = 1;
    RegisterSkelvaneResources();
    MapAllComPortsAbsent();
  }
}

TEST_F(AprsIsLinkTest, ARefusedPortBacksOffDoubling) {
  TListener closed;
  const uint16_t port = closed.Port;
  close(closed.Fd);
  closed.Fd = -1;
  testing::internal::CaptureStderr();
  Begin("", port);
  std::vector<int> waits;
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(PassUntil(TAprsIsState::Waiting, 5000));
    waits.push_back(Link->BackoffSeconds());
    ASSERT_TRUE(PassUntil(TAprsIsState::Connecting, AprsIsLongestBackoffSeconds * 1000 + 1000));
  }
  EXPECT_EQ(waits, (std::vector<int>{10, 20, 40, 80, 160, 300, 300, 300}));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(std::string(AprsIsLostText) + AprsIsNoConnectWhy + AprsIsAgainText + "5 seconds\n"),
            std::string::npos)
      << err;
  // Connecting once, and the failure once: the same failure at each step of the back-off
  // is no news.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
}

// A server that keeps its keepalives coming but never reads, its receive buffer small:
// the reports fill the unsent limit, the one that does not fit is dropped, told once, and
// the link connects again after the back-off; the feed takes every record meanwhile.
TEST_F(AprsIsLinkTest, AServerThatNeverReadsFillsTheUnsentLimitAndTheLinkConnectsAgain) {
  constexpr int SmallBufferBytes = 2048;
  ASSERT_EQ(setsockopt(Server.Fd, SOL_SOCKET, SO_RCVBUF, &SmallBufferBytes, sizeof SmallBufferBytes), 0);
  testing::internal::CaptureStderr();
  Begin("AprsIsPasscode=12345\nAprsIsInterval=1\n");
  const std::string lost = std::string(AprsIsLostText) + AprsIsNotReadingWhy + AprsIsAgainText;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(PassUntil(TAprsIsState::Connecting, AprsIsLongestBackoffSeconds * 1000));
    ASSERT_TRUE(Server.Accept(2000));
    ASSERT_TRUE(PassUntil(TAprsIsState::LoggingIn, 5000));
    // The login comes first: nothing of the last connection's queue is left to go.
    EXPECT_EQ(Server.Receive(), "user N0CALL pass 12345 vers Skelvane 0.1\r\n");  // the last byte read
    Server.Send("# logresp N0CALL verified, server T2TEST\r\n");
    ASSERT_TRUE(PassUntil(TAprsIsState::LoggedIn, 5000));
    const std::uint64_t taken = Win->Counters().Counts.RecordsTaken;
    const int minute = Minute;
    // A report a minute, a keepalive every 20 s, until the server's buffers and the limit are full.
    for (int minutes = 0; minutes < 24 * 60 && Link->State() == TAprsIsState::LoggedIn; ++minutes)
      for (int k = 0; k < 3; ++k) {
        Server.Send("# keepalive\r\n");
        Pass(20000);
      }
    ASSERT_EQ(Link->State(), TAprsIsState::Waiting);
    EXPECT_EQ(Link->Counts().Failures, static_cast<std::uint64_t>(round + 1));
    EXPECT_EQ(Win->Counters().Counts.RecordsTaken - taken, static_cast<std::uint64_t>(Minute - minute));
    Server.Drop();
  }
  // Each loss told in one line, with the first wait of the back-off (each login lasted).
  const std::string err = testing::internal::GetCapturedStderr();
  std::vector<size_t> told;
  for (size_t at = err.find(lost); at != std::string::npos; at = err.find(lost, at + 1)) told.push_back(at);
  ASSERT_EQ(told.size(), 2u) << err;
  const std::string wait = std::to_string(AprsIsFirstBackoffSeconds) + " seconds\n";
  for (const size_t at : told) EXPECT_EQ(err.compare(at + lost.size(), wait.size(), wait), 0) << err;
}

// A server that answers the login and closes at once is asked again ever later; a login
// that lasts ends the back-off.
TEST_F(AprsIsLinkTest, ALoginClosedAtOnceBacksOffAndOneThatLastsEndsTheBackOff) {
  testing::internal::CaptureStderr();
  Begin("AprsIsPasscode=12345\n");
  std::vector<int> waits;
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(PassUntil(TAprsIsState::Connecting, AprsIsLongestBackoffSeconds * 1000 + 1000)) << round;
    ASSERT_TRUE(Server.Accept());
    ASSERT_TRUE(PassUntil(TAprsIsState::LoggingIn, 5000));
    Server.Send("# logresp N0CALL verified, server T2TEST\r\n");
    ASSERT_TRUE(PassUntil(TAprsIsState::LoggedIn, 5000));
    // The last round lasts: keepalives for longer than a steady login needs.
    for (std::int64_t up = 0; round == 3 && up <= AprsIsSteadyMs; up += 20000) {
      Server.Send("# keepalive\r\n");
      Pass(20000);
    }
    Server.Drop();
    ASSERT_TRUE(PassUntil(TAprsIsState::Waiting, 5000));
    waits.push_back(Link->BackoffSeconds());
  }
  EXPECT_EQ(waits, (std::vector<int>{10, 20, 40, 10}));
  // Told: the first login and its loss, then nothing until a login lasted, and its loss;
  // the lost line says that the link connects again.
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string name = "skelvane: APRS-IS 127.0.0.1:" + std::to_string(Server.Port) + ": ";
  const std::string login = name + "logged in as N0CALL, verified by T2TEST\n";
  const std::string lost = name + AprsIsLostText + AprsIsClosedWhy + AprsIsAgainText;
  EXPECT_EQ(err, name + AprsIsConnectingText + "N0CALL\n" + login + lost + "5 seconds\n" + login + lost + "5 seconds\n");
}

TEST_F(AprsIsLinkTest, ACitizenWeatherIdConnectsForEachReportInItsOwnSlot) {
  Begin("AprsIsLogin=CW1234\nAprsIsInterval=5\n");
  std::vector<std::int64_t> sentAt;
  for (int report = 0; report < 3; ++report) {
    ASSERT_TRUE(PassUntil(TAprsIsState::Connecting, 6 * 60 * 1000)) << report;
    ASSERT_TRUE(Server.Accept());
    ASSERT_TRUE(PassUntil(TAprsIsState::LoggingIn, 5000));
    EXPECT_EQ(Server.Receive(), "user CW1234 pass -1 vers Skelvane 0.1\r\n");
    Server.Send("# logresp CW1234 unverified, server T2CWOP\r\n");
    ASSERT_TRUE(PassUntil(TAprsIsState::Closing, 5000));
    sentAt.push_back(WallSeconds);
    ASSERT_TRUE(PassUntil(TAprsIsState::Resting, 12000));
    const std::string got = Server.Receive();
    EXPECT_EQ(got.rfind("CW1234>APRS,TCPIP*:/", 0), 0u) << got;
    // Closed after the report: the server reads the end of the stream.
    char byte;
    EXPECT_EQ(read(Server.Conn, &byte, 1), 0);
    Server.Drop();
  }
  EXPECT_EQ(Link->Counts().Connects, 3u);
  for (size_t i = 0; i < sentAt.size(); ++i) {
    const std::int64_t intoMark = sentAt[i] % AprsIsBusyMarkSeconds;
    EXPECT_GE(intoMark, AprsIsBusyMarginSeconds - 1) << i;
    EXPECT_LE(intoMark, AprsIsBusyMarkSeconds - AprsIsBusyMarginSeconds + 1) << i;
    if (i > 0) {
      EXPECT_GE(sentAt[i] - sentAt[i - 1], 5 * 60) << i;
    }
  }
}

// The window's own link, as both programs have it: up from the profile at set-up, and
// its state in the status line's rotation.
TEST_F(AppTest, TheWindowsLinkLogsInAndStandsInTheStatusRotation) {
  TListener server;
  std::ofstream(ProfileName, std::ios::binary)
      << "[Skelvane]\n" << StationLines << "AprsIsServer=127.0.0.1:" << server.Port << "\n";
  testing::internal::CaptureStderr();
  StationFound(10);
  ASSERT_TRUE(server.Accept(2000));
  for (int i = 0; i < 10 && Win->AprsIs().State() != TAprsIsState::LoggingIn; ++i) Tick();
  EXPECT_EQ(server.Receive(), "user N0CALL pass -1 vers Skelvane 0.1\r\n");
  server.Send("# logresp N0CALL unverified, server T2TEST\r\n");
  bool shown = false;
  for (int i = 0; i < 12 * StatusLineTicks && !shown; ++i) {
    Tick();
    shown = std::string(Win->StatusLine()->GetText()).rfind("APRS-IS: unverified", 0) == 0;
  }
  EXPECT_TRUE(shown) << Win->StatusLine()->GetText();
  EXPECT_EQ(Win->View().AprsIs.State, "unverified");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(AprsIsUnverifiedWhy), std::string::npos) << err;
}

// A profile holding a passcode that its group or others may read: told once at start on
// standard error and once in the status line's rotation, its mode left as it was.
TEST_F(AppTest, AProfileShowingItsPasscodeToOthersIsToldOnceAndLeftAsItIs) {
  const struct {
    const char* Passcode;
    mode_t Mode;
    bool Told;
  } cases[] = {
      {"13023", 0644, true}, {"13023", 0640, true}, {"13023", 0604, true},
      {"13023", 0600, false}, {"-1", 0644, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Passcode) + " " + std::to_string(c.Mode));
    TListener server;
    std::ofstream(ProfileName, std::ios::binary) << "[Skelvane]\n" << StationLines << "AprsIsServer=127.0.0.1:"
                                                 << server.Port << "\nAprsIsPasscode=" << c.Passcode << "\n";
    ASSERT_EQ(chmod(ProfileName, c.Mode), 0);
    testing::internal::CaptureStderr();
    StationFound(10);
    // Taken up again (a SIGHUP, the dialog's Done): nothing new to tell.
    Win->AprsIs().Start(ProfilePathIn(""));
    const std::string path = ProfilePathIn("");
    const std::string notice =
        std::string(ProfileName) + " " + AprsIsExposedText + AprsIsExposedStatusMend + ProfileName;
    std::vector<std::string> shown;
    for (int i = 0; i < 3 * 12 * StatusLineTicks; ++i) {
      Tick();
      const std::string text = Win->StatusLine()->GetText();
      if (shown.empty() || shown.back() != text) shown.push_back(text);  // each turn of the status line once
    }
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string told = "skelvane: " + path + ": " + AprsIsExposedText + AprsIsExposedMend + path + "\n";
    const size_t at = err.find(told);
    EXPECT_EQ(at != std::string::npos, c.Told) << err;
    if (at != std::string::npos) {
      EXPECT_EQ(err.find(told, at + 1), std::string::npos) << err;
    }
    EXPECT_EQ(std::count(shown.begin(), shown.end(), notice), c.Told ? 1 : 0) << testing::PrintToString(shown);
    struct stat st {};
    ASSERT_EQ(stat(ProfileName, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.Mode);
    Win.reset();
    headless::Reset();
    FirstRecord = 1;
    RegisterSkelvaneResources();
    MapAllComPortsAbsent();
  }
}

TEST(AprsIsSlot, SpreadOverTheIntervalAwayFromTheMark) {
  for (const std::string login : {"CW1234", "CW1235", "DW0001", "EW99999"}) {
    for (const int minutes : {5, 7, 10, 15}) {
      std::int64_t t = StartWall;
      for (int n = 0; n < 20; ++n) {
        const std::int64_t next = CitizenReportTime(t, minutes, login);
        EXPECT_GT(next, t);
        EXPECT_LE(next - t, 2 * minutes * 60);
        const std::int64_t intoMark = next % AprsIsBusyMarkSeconds;
        EXPECT_GE(intoMark, AprsIsBusyMarginSeconds) << login << " " << minutes;
        EXPECT_LE(intoMark, AprsIsBusyMarkSeconds - AprsIsBusyMarginSeconds) << login << " " << minutes;
        t = next;
      }
    }
  }
  EXPECT_NE(CitizenReportTime(StartWall, 5, "CW1234"), CitizenReportTime(StartWall, 5, "CW1235"));
}

}  // namespace
