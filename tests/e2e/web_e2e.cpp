// SPDX-License-Identifier: GPL-3.0-or-later
// The station's web page as a client on the network sees it, against the real
// skelvaned with both simulators: the feeds carry the records the station sent, nothing
// of the working directory is ever served, and hostile clients (oversized requests,
// a crowd of idle connections, one that sends a byte a second) neither hold up the
// station feed nor the shutdown, and a trickling crowd from one address denies the page
// to no other; the window program serves the same page.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/station_run.h"
#include "tests/support/files.h"
#include "tests/support/pty.h"

namespace {

std::string ServicePath() { return std::string(SKELVANE_BUILD_DIR) + "/skelvaned"; }

constexpr const char Profile[] =
    "[Skelvane]\nCallsign=N0CALL-3\nUnprotoPath=WIDE1-1\nLatitude=4903.50N\nLongitude=07201.75W\n"
    "PersonalBeacon=E2E web\nPositInterval=5\nBeaconInterval=10\nHttpAddress=127.0.0.1:0\n";

// A TCP connection to the page's port on the loopback; -1 when it cannot be made. A
// crowd connects without waiting: beyond the server's bound the kernel keeps the
// attempts pending.
// from: the loopback address to connect from ("127.0.0.2"), the system's choice when null.
enum class TConnect { Wait, NoWait };
int Connect(int port, TConnect how = TConnect::Wait, const char* from = nullptr) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (how == TConnect::NoWait ? SOCK_NONBLOCK : 0), 0);
  if (fd < 0) return -1;
  if (from) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      close(fd);
      return -1;
    }
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 &&
      !(how == TConnect::NoWait && errno == EINPROGRESS)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, const std::string& data) {
  for (size_t at = 0; at < data.size();) {
    const ssize_t n = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return false;  // the server closed on us: what an oversized request gets
    at += static_cast<size_t>(n);
  }
  return true;
}

// Everything the server says until it closes or timeoutMs pass.
std::string ReadAll(int fd, int timeoutMs) {
  std::string out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[4096];
  for (;;) {
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) break;
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// One request on a connection of its own, closed after the reply.
std::string Ask(int port, const std::string& request, const char* from = nullptr) {
  const int fd = Connect(port, TConnect::Wait, from);
  if (fd < 0) return "";
  std::string reply;
  if (SendAll(fd, request)) reply = ReadAll(fd, 5000);
  close(fd);
  return reply;
}

std::string Get(int port, const std::string& target, const char* from = nullptr) {
  return Ask(port, "GET " + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n", from);
}

int StatusOf(const std::string& reply) {
  std::smatch m;
  static const std::regex status("^HTTP/1\\.[01] (\\d{3}) ");
  return std::regex_search(reply, m, status) ? std::stoi(m[1]) : 0;
}

std::string BodyOf(const std::string& reply) {
  const size_t at = reply.find("\r\n\r\n");
  return at == std::string::npos ? "" : reply.substr(at + 4);
}

// The text of one reading in /now.json: "TTempO":{"label":"O temp","text":"72.5F",...
std::string JsonText(const std::string& json, const std::string& name) {
  std::smatch m;
  const std::regex field("\"" + name + "\":\\{\"label\":\"[^\"]*\",\"text\":\"([^\"]*)\"");
  return std::regex_search(json, m, field) ? m[1].str() : "<none>";
}

// The value of a metric sample line "name 42".
long long Metric(const std::string& text, const std::string& name) {
  std::smatch m;
  const std::regex sample("(^|\n)" + name + " (\\d+)\n");
  return std::regex_search(text, m, sample) ? std::stoll(m[2]) : -1;
}

struct WebE2E : ::testing::Test {
  TScratchDir Dir;
  std::unique_ptr<TSimulator> Station, Tnc;
  std::unique_ptr<TChild> Service;
  std::string StationLog, Err, Ports;
  int Port = 0;

  void SetUp() override {
    unsetenv("DISPLAY");
    for (int n = 1; n <= 4; ++n) unsetenv(("SKELVANE_COM" + std::to_string(n)).c_str());
    StationLog = Dir.Path() + "/station.log";
    Err = Dir.Path() + "/skelvaned.err";
    Ports = Dir.Path() + "/ports";
    std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << Profile;
  }
  void TearDown() override {
    if (Service) Service->Stop(SIGKILL);
    if (Tnc) Tnc->Process().Stop(SIGTERM);
    if (Station) Station->Process().Stop(SIGTERM);
  }
  // The port of the page, from the program's line saying where it is.
  void ReadPagePort() {
    const std::regex opened("Web page at http://127\\.0\\.0\\.1:(\\d+)/");
    std::smatch m;
    std::string err;
    ASSERT_TRUE(WaitFor(20000, [&] {
      err = ReadFile(Err);
      return std::regex_search(err, m, opened);
    })) << err;
    Port = std::stoi(m[1]);
  }
  // The station every intervalMs, the TNC simulator, and the service; the port the
  // page was opened on, read off the service's line.
  void Start(const std::string& intervalMs) {
    Station = std::make_unique<TSimulator>(
        StationSimPath(), std::vector<std::string>{"--log", StationLog, "--interval-ms", intervalMs}, "/tmp");
    Tnc = std::make_unique<TSimulator>(TncSimPath(), std::vector<std::string>{"--mycall", "N0CALL"}, "/tmp");
    ASSERT_FALSE(Station->Path().empty());
    ASSERT_FALSE(Tnc->Path().empty());
    std::ofstream(Ports) << "COM1=" << Station->Path() << "\nCOM2=" << Tnc->Path()
                         << "\nCOM3=/nonexistent/com3\nCOM4=/nonexistent/com4\n";
    Service = std::make_unique<TChild>(std::vector<std::string>{ServicePath(), "--ports", Ports},
                                       std::map<std::string, std::string>{}, Dir.Path(), "", Err);
    ASSERT_NO_FATAL_FAILURE(ReadPagePort());
    ASSERT_TRUE(WaitFor(20000, [&] {
      return ReadFile(Err).find("found the weather station on COM1") != std::string::npos;
    })) << ReadFile(Err);
  }
};

TEST_F(WebE2E, NowJsonAndMetricsCarryTheRecordsTheStationSent) {
  ASSERT_NO_FATAL_FAILURE(Start("200"));
  ASSERT_TRUE(WaitTaken(*Station, StationLog, 15, 20000)) << ReadFile(Err);
  Station->Process().Stop(SIGTERM);  // the last record in the log is the last one taken
  ASSERT_TRUE(WaitFor(10000, [&] { return ReadFile(Err).find("the weather station is gone") != std::string::npos; }))
      << ReadFile(Err);

  // The search reads the first record; the service takes every one after it.
  const std::vector<std::string> sent = Lines(ReadFile(StationLog));
  const std::string now = Get(Port, "/now.json");
  ASSERT_EQ(StatusOf(now), 200) << now;
  for (const auto& [name, text] : PanelTexts(sent))
    EXPECT_EQ(JsonText(BodyOf(now), name), text) << name << " in " << BodyOf(now);

  const std::string metrics = Get(Port, "/metrics");
  ASSERT_EQ(StatusOf(metrics), 200) << metrics;
  EXPECT_EQ(Metric(BodyOf(metrics), "skelvane_records_taken_total"), static_cast<long long>(sent.size() - 1))
      << BodyOf(metrics);
  EXPECT_EQ(Metric(BodyOf(metrics), "skelvane_records_refused_total"), 0);
  EXPECT_EQ(Metric(BodyOf(metrics), "skelvane_port_losses_total"), 1);  // the station, just now
}

TEST_F(WebE2E, NothingOfTheDirectoryIsServedAndOversizedRequestsAreRefused) {
  ASSERT_NO_FATAL_FAILURE(Start("500"));
  const std::string profile = ReadFile(Dir.Path() + "/SKELVANE.INI");
  ASSERT_FALSE(profile.empty());
  const std::string secret = "N0CALL-3";  // what the profile holds and no route shows
  for (const char* target : {"/SKELVANE.INI", "/../SKELVANE.INI", "/%2e%2e/SKELVANE.INI", "/graph/../../SKELVANE.INI",
                             "/graph/%2E%2E/%2E%2E/SKELVANE.INI", "http://127.0.0.1/SKELVANE.INI", "/loginfo.txt",
                             "/now.json/../SKELVANE.INI", "//SKELVANE.INI", "/station.log", "/graph/", "/graph/x.svg",
                             "/now.json%00.svg", "/metrics%00", "/graph/wind.svg%00.txt", "/%00"}) {
    const std::string reply = Get(Port, target);
    const int status = StatusOf(reply);
    EXPECT_TRUE(status == 404 || status == 400) << target << ": " << reply;
    EXPECT_EQ(reply.find(secret), std::string::npos) << target;
    EXPECT_EQ(reply.find("[Skelvane]"), std::string::npos) << target;
  }
  const std::string hugeLine = "GET /" + std::string(1 << 20, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::string hugeHeader =
      "GET /now.json HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string(1 << 20, 'b') + "\r\n\r\n";
  for (const std::string* request : {&hugeLine, &hugeHeader}) {
    const std::string reply = Ask(Port, *request);
    const int status = StatusOf(reply);
    EXPECT_TRUE(status == 0 || status == 414 || status == 431 || status == 400) << reply.substr(0, 200);
  }
  EXPECT_EQ(StatusOf(Get(Port, "/now.json")), 200);  // and it still answers
}

TEST_F(WebE2E, IdleCrowdAndASlowClientHoldUpNeitherTheFeedNorTheShutdown) {
  ASSERT_NO_FATAL_FAILURE(Start("200"));
  ASSERT_TRUE(WaitTaken(*Station, StationLog, 5, 20000)) << ReadFile(Err);
  std::vector<int> idle;  // connected, or still trying
  for (int i = 0; i < 200; ++i) {
    const int fd = Connect(Port, TConnect::NoWait);
    if (fd >= 0) idle.push_back(fd);
  }
  const int slow = Connect(Port);
  ASSERT_GE(slow, 0);
  const std::string request = "GET /now.json HTTP/1.1\r\nHost: localhost\r\n\r\n";
  // Twelve seconds of one byte a second; all the while every record is taken.
  const size_t before = Lines(ReadFile(StationLog)).size();
  for (size_t i = 0; i < 12; ++i) {
    send(slow, request.data() + i, 1, MSG_NOSIGNAL);
    ASSERT_TRUE(WaitTaken(*Station, StationLog, before + 5 * (i + 1), 3000)) << "second " << i;
  }
  // SIGTERM with the crowd still connected: saved and ended within a second.
  EXPECT_EQ(Service->Stop(SIGTERM, 1000), 0) << ReadFile(Err);
  Service.reset();
  for (int fd : idle) close(fd);
  close(slow);
}

// One host that keeps count connections open to the page, each trickling in a request
// head a byte every half second, and opens a new one for each the server closes: what
// a slow-read attack from a single address does. Stops when destroyed.
class TTrickleCrowd {
public:
  TTrickleCrowd(int port, size_t count) : Worker([this, port, count] { Run(port, count); }) {}
  ~TTrickleCrowd() {
    Stop = true;
    Worker.join();
  }

private:
  void Run(int port, size_t count) {
    static constexpr std::chrono::milliseconds ByteEvery{500};
    static constexpr std::chrono::seconds LongestRun{30};  // the test ends it well before
    const std::string head = "GET /now.json HTTP/1.1\r\nHost: localhost\r\nX-Slow: " + std::string(1000, 'a');
    struct TSlow {
      int Fd;
      size_t Sent;
    };
    std::vector<TSlow> crowd;
    const auto end = std::chrono::steady_clock::now() + LongestRun;
    while (!Stop && std::chrono::steady_clock::now() < end) {
      while (crowd.size() < count) {
        const int fd = Connect(port, TConnect::NoWait, "127.0.0.1");
        if (fd < 0) break;
        crowd.push_back({fd, 0});
      }
      for (TSlow& c : crowd) {
        char buf[512];
        const bool gone = recv(c.Fd, buf, sizeof buf, MSG_DONTWAIT) == 0 ||
                          (send(c.Fd, head.data() + c.Sent % head.size(), 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
                           errno != EAGAIN && errno != ENOTCONN);
        if (gone) {
          close(c.Fd);
          c.Fd = -1;
        } else {
          ++c.Sent;
        }
      }
      std::erase_if(crowd, [](const TSlow& c) { return c.Fd < 0; });
      std::this_thread::sleep_for(ByteEvery);
    }
    for (const TSlow& c : crowd) close(c.Fd);
  }

  std::atomic<bool> Stop{false};
  std::thread Worker;
};

// A crowd of trickling connections from one address takes no more than its share: a
// plain request from another address is answered at once all the while, also across
// the times the server cuts the crowd's request heads short.
TEST_F(WebE2E, ATricklingCrowdFromOneAddressDeniesThePageToNoOther) {
  ASSERT_NO_FATAL_FAILURE(Start("500"));
  static constexpr std::chrono::milliseconds Answered{1000};
  static constexpr std::chrono::milliseconds Between{1500};
  static constexpr int Asks = 4;
  for (const size_t count : {40u, 300u}) {
    SCOPED_TRACE(std::to_string(count) + " trickling connections");
    TTrickleCrowd crowd(Port, count);
    std::this_thread::sleep_for(Between);  // the crowd has taken what it can
    for (int i = 0; i < Asks; ++i) {
      SCOPED_TRACE("request " + std::to_string(i + 1));
      const auto start = std::chrono::steady_clock::now();
      const std::string reply = Get(Port, "/now.json", "127.0.0.2");
      const auto took = std::chrono::steady_clock::now() - start;
      EXPECT_EQ(StatusOf(reply), 200) << reply.substr(0, 200);
      EXPECT_LT(took, Answered) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
      std::this_thread::sleep_for(Between);
    }
  }
  EXPECT_EQ(Service->Stop(SIGTERM, 1000), 0) << ReadFile(Err);
  Service.reset();
}

// The window program serves the same page from its own loop.
TEST_F(WebE2E, TheWindowProgramServesThePageToo) {
  TXvfb x;
  ASSERT_TRUE(x.Ok());
  Station = std::make_unique<TSimulator>(
      StationSimPath(), std::vector<std::string>{"--log", StationLog, "--interval-ms", "200"}, "/tmp");
  ASSERT_FALSE(Station->Path().empty());
  Service = std::make_unique<TChild>(std::vector<std::string>{ProgramPath()}, StationEnv(x.Display(), Station->Path()),
                                     Dir.Path(), "", Err);
  ASSERT_NO_FATAL_FAILURE(ReadPagePort());
  ASSERT_TRUE(WaitTaken(*Station, StationLog, 5, 20000)) << ReadFile(Err);
  const std::string now = Get(Port, "/now.json");
  ASSERT_EQ(StatusOf(now), 200) << now;
  EXPECT_EQ(BodyOf(now).find("\"lastRecord\":null"), std::string::npos) << BodyOf(now);
  const std::string graph = Get(Port, "/graph/outdoor.svg");
  EXPECT_EQ(StatusOf(graph), 200);
  EXPECT_NE(graph.find("Content-Type: image/svg+xml"), std::string::npos) << graph.substr(0, 300);
  EXPECT_GT(Metric(BodyOf(Get(Port, "/metrics")), "skelvane_records_taken_total"), 0);
  EXPECT_EQ(Service->Stop(SIGTERM), 0) << ReadFile(Err);
}

}  // namespace
