// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' APRS-IS server: its protocol pieces, then the server itself in a thread,
// talked to by a plain socket client.
#include "tools/sim/aprs_is_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/pty.h"
#include "tools/sim/aprs_is_protocol.h"
#include "tools/sim/aprs_is_record.h"

namespace {

constexpr int N0callPasscode = 13023;  // the well-known passcode of N0CALL
// The longest a test waits for bytes or for record events. Both waiting loops stop as soon as they
// have what they want, so a larger value slows down just the failing cases.
constexpr int WaitMs = 3000;
// One second keeps a keepalive well inside WaitMs, so a test can wait for a real one.
constexpr int KeepaliveSeconds = 1;

TEST(AprsIsProtocol, PasscodeOfTheBaseCallUpperCased) {
  // In a passcode the characters are XORed in pairs, the first into the high byte and the second
  // into the low byte. N0CAL lacks the sixth character, so just the low byte changes: 13023 is
  // 0x32DF, and 0xDF ^ 0x4C gives 0x3293, or 12947.
  const struct {
    const char* Call;
    int Passcode;
  } rows[] = {{"N0CALL", N0callPasscode}, {"n0call", N0callPasscode}, {"N0CALL-13", N0callPasscode},
              {"N0CAL", 13023 ^ 'L'}};
  for (const auto& r : rows) EXPECT_EQ(AprsIsPasscode(r.Call), r.Passcode) << r.Call;
  TAprsIsLogin login{"N0CALL-9", "13023", "Skelvane", "0.1", ""};
  EXPECT_TRUE(AprsIsVerified(login));
  login.Passcode = "-1";
  EXPECT_FALSE(AprsIsVerified(login));
  // -1 is what a client without a passcode sends; it has to parse as a number and still not
  // verify.
  login = {"CW1234", "-1", "Skelvane", "0.1", ""};
  EXPECT_FALSE(AprsIsVerified(login));
}

TEST(AprsIsProtocol, ReadsTheLoginLineAndRefusesOthers) {
  TAprsIsLogin l;
  std::string error;
  ASSERT_TRUE(ParseAprsIsLogin("user N0CALL-13 pass 13023 vers Skelvane 0.1", l, error)) << error;
  // Joining the fields checks all five at once; the bar at the end shows that a login without a
  // filter leaves Filter empty.
  EXPECT_EQ(l.Call + "|" + l.Passcode + "|" + l.Software + "|" + l.Version + "|" + l.Filter,
            "N0CALL-13|13023|Skelvane|0.1|");
  ASSERT_TRUE(ParseAprsIsLogin("user CW1234 pass -1 vers Skelvane 0.1 filter r/49/-72/50 t/w", l, error));
  EXPECT_EQ(l.Filter, "r/49/-72/50 t/w");
  for (const char* bad : {"", "user N0CALL", "user N0CALL pass 13023", "user N0CALL pass 13023 vers Skelvane",
                          "user N0CALL pass abc vers Skelvane 0.1", "login N0CALL pass 1 vers Skelvane 0.1",
                          "user N0CALL pass 1 vers Skelvane 0.1 extra", "user N0CALL pass 1 vers Skelvane 0.1 filter"}) {
    // Cleared for each row, so that a message left from the row before cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(ParseAprsIsLogin(bad, l, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  EXPECT_EQ(AprsIsLogresp("N0CALL-13", true, "T2X"), "# logresp N0CALL-13 verified, server T2X");
  EXPECT_EQ(AprsIsLogresp("CW1234", false, "T2X"), "# logresp CW1234 unverified, server T2X");
}

// The limit of 512 bytes counts both CR and LF: 510 letters make exactly 512 and pass, 511 make
// 513. Byte positions count from 0, so the bell after the four letters of "bell" is at byte 4. A
// CR is accepted as the last character and is a control character anywhere else.
TEST(AprsIsProtocol, LineRules) {
  const struct {
    std::string Line;  // without its LF
    const char* Fault;
  } rows[] = {
      {"N0CALL>APRS,TCPIP*:>ok\r", ""},
      {std::string(510, 'a') + "\r", ""},
      {std::string(511, 'a') + "\r", "line of 513 bytes, more than 512"},
      {"no carriage return", "line ends in LF without CR"},
      {"", "line ends in LF without CR"},
      {"bell\a\r", "control character 0x07 at byte 4"},
      {"tab\tx\r", "control character 0x09 at byte 3"},
      {"cr\rin the middle\r", "control character 0x0d at byte 2"},
      {"del\x7f\r", "control character 0x7f at byte 3"},
  };
  for (const auto& r : rows) EXPECT_EQ(AprsIsLineFault(r.Line), r.Fault) << r.Line;
}

TEST(AprsIsRecord, LinesReadBackAsWritten) {
  const std::vector<TAprsIsRecord> records = {
      {1, TAprsIsEvent::Open, ""},
      {1, TAprsIsEvent::Login, "user N0CALL pass -1 vers Skelvane 0.1"},
      {1, TAprsIsEvent::Unverified, "N0CALL>APRS,TCPIP*:>a  b "},
      {12, TAprsIsEvent::Verified, "x"},
      {12, TAprsIsEvent::Fault, "line ends in LF without CR"},
      {12, TAprsIsEvent::Close, "client"},
  };
  std::string text;
  for (const TAprsIsRecord& r : records) text += AprsIsRecordLine(r);
  EXPECT_EQ(AprsIsRecordLine(records[2]), "1 unverified N0CALL>APRS,TCPIP*:>a  b \n");
  // "13 open" has no LF, so the parser has to drop it. That matters because the server tests read
  // the file while the server's thread may be in the middle of writing a line.
  const std::vector<TAprsIsRecord> back = ParseAprsIsRecord(text + "13 open");  // the last line unfinished
  ASSERT_EQ(back.size(), records.size());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].Connection, records[i].Connection);
    EXPECT_EQ(back[i].Event, records[i].Event);
    EXPECT_EQ(back[i].Text, records[i].Text);
  }
}

// The server in a thread of the test, recording to a file.
class TRunningServer {
public:
  explicit TRunningServer(TAprsIsFault fault) : RecordPath(Dir.Path() + "/record") {
    TAprsIsOptions o;
    o.Fault = fault;
    o.KeepaliveSeconds = KeepaliveSeconds;
    RecordFile.open(RecordPath, std::ios::binary);
    // The server is handed the file and the log; both are declared before it in the class, so they
    // are destroyed after it.
    Server = std::make_unique<TAprsIsServer>(o, RecordFile, Log);
    std::string error;
    // Listening comes before the thread starts, so the port can be asked for and connected to as
    // soon as the constructor returns.
    Listening = Server->Listen(error);
    EXPECT_TRUE(Listening) << error;
    Thread = std::thread([this] {
      while (!Stop.load()) Server->Step(20);
    });
  }
  // The thread has to be joined before the members go: it uses Server until its loop sees Stop,
  // and destroying a std::thread that is still joinable ends the program.
  ~TRunningServer() {
    Stop.store(true);
    Thread.join();
  }
  int Port() const { return Server->Port(); }
  std::vector<TAprsIsRecord> Records() const { return ParseAprsIsRecord(ReadFile(RecordPath)); }
  // Waits until the record holds this many events.
  std::vector<TAprsIsRecord> RecordsWhen(size_t count) const {
    // When the time runs out this returns the events there are, however few, so a test that needs
    // the exact number checks the size itself.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitMs);
    while (Records().size() < count && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Records();
  }

private:
  TScratchDir Dir;
  std::string RecordPath;
  std::ofstream RecordFile;
  std::ostringstream Log;  // written by the server's thread only
  std::unique_ptr<TAprsIsServer> Server;
  bool Listening = false;
  std::atomic<bool> Stop{false};
  std::thread Thread;
};

// A plain TCP client on the loopback.
class TLineClient {
public:
  explicit TLineClient(int port) {
    Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The error is kept and not asserted here, because the test of the refusing server expects the
    // connection to fail.
    Error = connect(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? 0 : errno;
  }
  ~TLineClient() { close(Fd); }
  int ConnectError() const { return Error; }
  // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise SIGPIPE and
  // end the whole test program.
  void Send(const std::string& bytes) { ASSERT_EQ(send(Fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
  // Everything received until `until` has arrived (or the peer closed, or WaitMs);
  // with an empty `until`, everything received in ms milliseconds.
  std::string Receive(const std::string& until, int ms = WaitMs) {
    // Got is not cleared between calls, so the result is everything since the connection was made.
    // Tests therefore compare with the banner plus what followed, and text that came earlier ends
    // the wait at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end && (until.empty() || Got.find(until) == std::string::npos)) {
      pollfd p{Fd, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      char buf[65536];
      ssize_t n = recv(Fd, buf, sizeof buf, 0);
      // 0 is an orderly close by the server and -1 an error such as a reset; both count as closed.
      // Closed is set nowhere else, so a test has to call Receive before looking at it.
      if (n <= 0) {
        Closed = true;
        break;
      }
      Got.append(buf, static_cast<size_t>(n));
    }
    return Got;
  }
  bool Closed = false;
  // Tests that close the socket early set this to -1. The destructor's close then merely fails,
  // where the old number might by then belong to a file of another thread.
  int Fd = -1;

private:
  int Error = 0;
  std::string Got;
};

const char kBannerLine[] = "# skelvane-aprs-is-sim 1.0\r\n";
const char kVerifiedLogin[] = "user N0CALL-13 pass 13023 vers Skelvane 0.1\r\n";

TEST(AprsIsServer, BannerLogrespKeepalivesAndARecordOfEveryLine) {
  const struct {
    const char* Login;
    TAprsIsFault Fault;
    const char* Logresp;
    TAprsIsEvent Kind;
  } rows[] = {
      {kVerifiedLogin, TAprsIsFault::None, "# logresp N0CALL-13 verified, server SKELSIM\r\n",
       TAprsIsEvent::Verified},
      {"user N0CALL-13 pass 13024 vers Skelvane 0.1\r\n", TAprsIsFault::None,
       "# logresp N0CALL-13 unverified, server SKELSIM\r\n", TAprsIsEvent::Unverified},
      {"user CW1234 pass -1 vers Skelvane 0.1\r\n", TAprsIsFault::None,
       "# logresp CW1234 unverified, server SKELSIM\r\n", TAprsIsEvent::Unverified},
      {kVerifiedLogin, TAprsIsFault::Unverified, "# logresp N0CALL-13 unverified, server SKELSIM\r\n",
       TAprsIsEvent::Unverified},
  };
  // A fresh server for each row starts an empty record, which is why the connection number below
  // is 1 every time.
  for (const auto& r : rows) {
    TRunningServer server(r.Fault);
    TLineClient client(server.Port());
    ASSERT_EQ(client.ConnectError(), 0);
    EXPECT_EQ(client.Receive(kBannerLine), kBannerLine);
    client.Send(r.Login);
    EXPECT_EQ(client.Receive(r.Logresp), std::string(kBannerLine) + r.Logresp);
    const std::string report = "N0CALL-13>APRS,TCPIP*:@251200z4903.50N/07201.75W_180/010g015t068r000p000P000h50b10132";
    client.Send(report + "\r\n" + "N0CALL-13>APRS,TCPIP*:>251200zSkelvane  two  spaces \r\n");
    // A keepalive within the period and a bit, CR LF ended.
    const std::string got = client.Receive("GMT SKELSIM 127.0.0.1:" + std::to_string(server.Port()) + "\r\n");
    // The CR LF in front and the space after the version tell a keepalive from the banner, which
    // opens the stream and ends right after the version.
    EXPECT_NE(got.find("\r\n# skelvane-aprs-is-sim 1.0 "), std::string::npos) << got;
    close(client.Fd);
    client.Fd = -1;
    // Five events: open, login, the two lines sent and the close. The logresp and the keepalives
    // the server sends are not among them.
    const std::vector<TAprsIsRecord> rec = server.RecordsWhen(5);
    ASSERT_EQ(rec.size(), 5u);
    EXPECT_EQ(rec[0].Event, TAprsIsEvent::Open);
    EXPECT_TRUE(rec[0].Text.ends_with(" ms")) << rec[0].Text;
    // std::stol stops at the space before "ms", so it yields the number alone.
    EXPECT_LT(std::stol(rec[0].Text), 1000);
    EXPECT_EQ(rec[1].Event, TAprsIsEvent::Login);
    EXPECT_EQ(rec[1].Text + "\r\n", r.Login);
    EXPECT_EQ(rec[2].Event, r.Kind);
    EXPECT_EQ(rec[2].Text, report);
    EXPECT_EQ(rec[3].Text, "N0CALL-13>APRS,TCPIP*:>251200zSkelvane  two  spaces ");
    EXPECT_EQ(rec[4].Event, TAprsIsEvent::Close);
    EXPECT_EQ(rec[4].Text, "client");
    for (const TAprsIsRecord& e : rec) EXPECT_EQ(e.Connection, 1);
  }
}

TEST(AprsIsServer, RecordsWhatBreaksTheLineRules) {
  TRunningServer server(TAprsIsFault::None);
  TLineClient client(server.Port());
  client.Send(kVerifiedLogin);
  // The faults expected below follow from these bytes: the bell comes after the eight characters
  // "A>B:bell", 600 letters with CR and LF make 602, and "A>B:unfinished" is 14 bytes with no line
  // end.
  client.Send("A>B:bell\a\r\nA>B:bare lf\n" + std::string(600, 'x') + "\r\nA>B:unfinished");
  // Reading the answer before closing matters: on Linux, closing a socket with unread input resets
  // the connection, and lines still on their way could be lost.
  client.Receive("verified");
  close(client.Fd);
  client.Fd = -1;
  std::vector<std::string> faults;
  for (const TAprsIsRecord& e : server.RecordsWhen(10))
    if (e.Event == TAprsIsEvent::Fault) faults.push_back(e.Text);
  EXPECT_EQ(faults, (std::vector<std::string>{"control character 0x07 at byte 8", "line ends in LF without CR",
                                              "line of 602 bytes, more than 512", "closed with 14 bytes of a line"}));

  // A login that is no login is recorded and the connection closed.
  TLineClient other(server.Port());
  other.Send("hello there\r\n");
  // The text is not expected to come, so this returns when the server closes or after WaitMs;
  // Closed tells which.
  other.Receive("never");
  EXPECT_TRUE(other.Closed);
  // The record runs on over connections: the first ten events belong to the first client, the next
  // four to this one.
  const std::vector<TAprsIsRecord> rec = server.RecordsWhen(14);
  ASSERT_EQ(rec.size(), 14u);
  EXPECT_EQ(rec[12].Text, "not a login line (user CALL pass PASSCODE vers NAME VERSION)");
  EXPECT_EQ(rec[13].Text, "server");
  EXPECT_EQ(rec[13].Connection, 2);
}

TEST(AprsIsServer, FaultModes) {
  const std::string logresp = "# logresp N0CALL-13 verified, server SKELSIM\r\n";
  {
    // In this mode Listen still succeeds and gives a port number, but connecting to it is refused.
    TRunningServer server(TAprsIsFault::Refuse);
    EXPECT_NE(server.Port(), 0);
    EXPECT_EQ(TLineClient(server.Port()).ConnectError(), ECONNREFUSED);
  }
  {
    // Never reads: the client's writes stop being taken, nothing is recorded past open.
    TRunningServer server(TAprsIsFault::NoRead);
    TLineClient client(server.Port());
    EXPECT_EQ(client.Receive(kBannerLine), kBannerLine);
    const std::string block(4096, 'x');
    size_t taken = 0;
    // Offers up to 16 MiB (4096 blocks of 4096 bytes). With MSG_DONTWAIT a full buffer makes send
    // fail at once, where a blocking send would hang the test.
    for (int i = 0; i < 4096; ++i) {
      ssize_t n = send(client.Fd, block.data(), block.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n <= 0) break;
      taken += static_cast<size_t>(n);
    }
    EXPECT_LT(taken, 4096u * 4096u);
    EXPECT_GT(client.Receive("GMT").size(), sizeof kBannerLine);  // keepalives still come
    EXPECT_EQ(server.Records().size(), 1u);
  }
  {
    TRunningServer server(TAprsIsFault::NoLogresp);
    TLineClient client(server.Port());
    client.Send(kVerifiedLogin);
    // Waiting for a keepalive proves the server had time to answer, so the missing logresp is not
    // just a late one.
    const std::string got = client.Receive("GMT");
    EXPECT_EQ(got.find("logresp"), std::string::npos);
    EXPECT_NE(got.find("GMT"), std::string::npos);
    EXPECT_EQ(server.RecordsWhen(2)[1].Event, TAprsIsEvent::Login);
  }
  {
    // Silent after the login: not a byte more for two keepalive periods.
    TRunningServer server(TAprsIsFault::Silent);
    TLineClient client(server.Port());
    client.Send(kVerifiedLogin);
    EXPECT_EQ(client.Receive(logresp), kBannerLine + logresp);
    // The empty text makes this listen for the full 2500 ms; as Got keeps the earlier bytes, an
    // unchanged result means nothing more came.
    EXPECT_EQ(client.Receive("", 2 * KeepaliveSeconds * 1000 + 500), kBannerLine + logresp);
    EXPECT_FALSE(client.Closed);
  }
  {
    TRunningServer server(TAprsIsFault::CloseEachLine);
    TLineClient client(server.Port());
    client.Send(kVerifiedLogin);
    // The login is itself a line, so the server answers it and then closes, without a second line
    // being sent.
    EXPECT_EQ(client.Receive("never"), kBannerLine + logresp);
    EXPECT_TRUE(client.Closed);
    const std::vector<TAprsIsRecord> rec = server.RecordsWhen(3);
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[2].Event, TAprsIsEvent::Close);
    EXPECT_EQ(rec[2].Text, "server");
  }
  {
    TRunningServer server(TAprsIsFault::LongLine);
    TLineClient client(server.Port());
    client.Send(kVerifiedLogin);
    // 64 X and a CR LF can match only at the end of the long line, so the wait covers the full 1
    // MiB.
    const std::string got = client.Receive(std::string(64, 'X') + "\r\n");
    EXPECT_EQ(got, kBannerLine + logresp + std::string(1 << 20, 'X') + "\r\n");
  }
  {
    TRunningServer server(TAprsIsFault::Noise);
    TLineClient client(server.Port());
    client.Send(kVerifiedLogin);
    // Half a second is shorter than the keepalive period. The noise has no text to wait for, so
    // everything that comes in that time is taken.
    std::string got = client.Receive("", 500);
    ASSERT_GE(got.size(), std::string(kBannerLine).size() + logresp.size() + (64u << 10));
    const std::string noise = got.substr(std::string(kBannerLine).size() + logresp.size(), 64u << 10);
    size_t zeros = 0, high = 0;
    for (char c : noise) {
      zeros += c == '\0';
      high += static_cast<unsigned char>(c) >= 0x80;
    }
    // Evenly spread bytes would give about 256 zeros and 32768 high ones in 64 KiB; the bounds sit
    // far below that, so chance does not fail the test.
    EXPECT_GT(zeros, 0u);
    EXPECT_GT(high, noise.size() / 3);
  }
}

}  // namespace
