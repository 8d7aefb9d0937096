// SPDX-License-Identifier: GPL-3.0-or-later
// The web server on the service backend's poll loop, with raw sockets as its clients:
// what reaches the handler, what comes back, and what a hostile client costs.
#include <gtest/gtest.h>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/http_server.h"
#include "platform/service/poll_loop.h"
#include "tests/platform/http/raw_client.h"

namespace {

using service::Loop;
using TClock = std::chrono::steady_clock;

// Runs rounds of the loop until pred holds or the time is up; whether it holds.
template <typename P>
bool RunUntil(P pred, double seconds = 10) {
  const auto end = TClock::now() + std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(seconds));
  while (!pred() && TClock::now() < end) Loop().RunOnce(20);
  return pred();
}

void RunFor(double seconds) {
  RunUntil([] { return false; }, seconds);
}

int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class HttpServer : public ::testing::Test {
protected:
  struct TSeen {
    THttpMethod Method;
    std::string Path;
    std::string Day;
  };

  void Start(const THttpLimits& limits = {}, const std::string& address = "127.0.0.1:0") {
    std::string error;
    Server = StartHttpServer(
        address,
        [this](const THttpRequest& r) {
          Seen.push_back({r.Method, r.Path, r.Arg("day")});
          if (Throw) throw std::runtime_error("no data");
          return Reply;
        },
        limits, error);
    ASSERT_TRUE(Server) << error;
    ASSERT_NE(Server->Port(), 0);
    // The supervisor tick of the program.
    Tick = Loop().AddTimer(500, [this] { Server->Poll(); });
  }

  void TearDown() override {
    if (Tick) Loop().RemoveTimer(Tick);
    Server.reset();
  }

  // Sends all of bytes while the loop runs; false when the server closed first.
  static bool SendAll(TRawClient& c, const std::string& bytes) {
    size_t sent = 0;
    const auto end = TClock::now() + std::chrono::seconds(10);
    while (sent < bytes.size() && TClock::now() < end) {
      const long n = c.SendSome(bytes.substr(sent, 65536));
      if (n < 0) return false;
      sent += static_cast<size_t>(n);
      if (n == 0) Loop().RunOnce(10);
    }
    return sent == bytes.size();
  }

  // Sends the request on a fresh connection and waits for the server to close it.
  TRawReply Exchange(const std::string& request, int family = AF_INET) {
    TRawClient c(Server->Port(), family);
    SendAll(c, request);
    EXPECT_TRUE(RunUntil([&] { return c.Pull(); })) << "the server kept the connection open";
    return ParseReply(c.Received());
  }

  THttpReply Reply{200, "application/json", "{\"pressure\":1013.2}"};
  bool Throw = false;
  std::vector<TSeen> Seen;
  std::unique_ptr<THttpServer> Server;
  int Tick = 0;
};

std::string Get(const std::string& target, const std::string& method = "GET") {
  return method + " " + target + " HTTP/1.1\r\nHost: station\r\nConnection: close\r\n\r\n";
}

TEST_F(HttpServer, AnswersGetAndHeadThroughTheHandlerAndRefusesOtherMethods) {
  Start();
  struct TCase {
    std::string Request;
    int Status;
    bool Handled;
    std::string Path, Day, Body;
  };
  const std::string json = Reply.Body;
  const TCase cases[] = {
      {Get("/now.json"), 200, true, "/now.json", "", json},
      {Get("/graph/wind.svg?day=yesterday&x=1"), 200, true, "/graph/wind.svg", "yesterday", json},
      {Get("/now.json", "HEAD"), 200, true, "/now.json", "", ""},
      {"POST /now.json HTTP/1.1\r\nHost: station\r\nConnection: close\r\nContent-Length: 3\r\n\r\nabc", 405, false,
       "", "", "Only GET and HEAD are answered here.\n"},
      {Get("/now.json", "DELETE"), 405, false, "", "", "Only GET and HEAD are answered here.\n"},
      // The server decodes and passes on; what to make of a path is the handler's call.
      {Get("/../SKELVANE.INI"), 200, true, "/../SKELVANE.INI", "", json},
      {Get("/%2e%2e/SKELVANE.INI"), 200, true, "/../SKELVANE.INI", "", json},
      {Get("/%2E%2E%2fSKELVANE.INI"), 200, true, "/../SKELVANE.INI", "", json},
      {Get("http://station/../SKELVANE.INI"), 200, true, "http://station/../SKELVANE.INI", "", json},
      // A NUL would end the path as a C string: it stays escaped, and the path whole.
      {Get("/now.json%00.svg"), 200, true, "/now.json%00.svg", "", json},
      {Get("/graph/wind%2esvg%00?day=yesterday%00x"), 200, true, "/graph/wind.svg%00", "yesterday%00x", json},
      {Get("/now%2Ejson%0"), 200, true, "/now.json%0", "", json},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Request);
    Seen.clear();
    const TRawReply r = Exchange(c.Request);
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_EQ(r.Body, c.Body);
    EXPECT_EQ(r.Header("Cache-Control"), "no-store");
    EXPECT_EQ(r.Header("X-Content-Type-Options"), "nosniff");
    if (c.Status == 405) {
      EXPECT_EQ(r.Header("Allow"), "GET, HEAD");
    }
    ASSERT_EQ(Seen.size(), c.Handled ? 1u : 0u);
    if (!c.Handled) continue;
    EXPECT_EQ(Seen[0].Path, c.Path);
    EXPECT_EQ(Seen[0].Day, c.Day);
    EXPECT_EQ(Seen[0].Method, c.Request.starts_with("HEAD") ? THttpMethod::Head : THttpMethod::Get);
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    EXPECT_EQ(r.Header("Content-Length"), std::to_string(json.size()));  // HEAD too
  }

  Reply = {404, "text/plain; charset=utf-8", "No such page.\n"};
  const TRawReply r = Exchange(Get("/nothing"));
  EXPECT_EQ(r.Status, 404);
  EXPECT_EQ(r.Body, "No such page.\n");
  EXPECT_EQ(r.Header("Content-Type"), "text/plain; charset=utf-8");

  Throw = true;  // a handler's exception must not cross the library
  EXPECT_EQ(Exchange(Get("/now.json")).Status, 500);
}

TEST_F(HttpServer, RefusesAndClosesARequestOverItsSizeWithoutCallingTheHandler) {
  THttpLimits limits;
  limits.RequestBytes = 16 * 1024;
  Start(limits);
  const std::string mega(1024 * 1024, 'a');
  // A request of exactly RequestBytes, request line and headers together.
  const std::string head = "GET /now.json HTTP/1.1\r\nHost: station\r\nConnection: close\r\nX-Pad: ";
  const std::string within = head + std::string(limits.RequestBytes - head.size() - 4, 'a') + "\r\n\r\n";
  ASSERT_EQ(within.size(), limits.RequestBytes);
  struct TCase {
    std::string Name, Request;
    bool Answered;
  };
  const TCase cases[] = {
      {"a request of the bound itself", within, true},
      {"a 1 MB request line", "GET /" + mega + " HTTP/1.1\r\nHost: station\r\n\r\n", false},
      {"a 1 MB header", "GET / HTTP/1.1\r\nHost: station\r\nX-Pad: " + mega + "\r\n\r\n", false},
      {"a thousand small headers", [] {
         std::string r = "GET / HTTP/1.1\r\nHost: station\r\n";
         for (int i = 0; i < 1000; ++i) r += "X-" + std::to_string(i) + ": pad\r\n";
         return r + "\r\n";
       }(), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Seen.clear();
    TRawClient client(Server->Port());
    SendAll(client, c.Request);  // the server may close before it has all
    ASSERT_TRUE(RunUntil([&] { return client.Pull(); })) << "the connection was left open";
    const TRawReply r = ParseReply(client.Received());
    if (c.Answered) {
      EXPECT_EQ(r.Status, 200);
      EXPECT_EQ(Seen.size(), 1u);
    } else {
      // A status when it got out before the close; a reset may eat it.
      EXPECT_TRUE(r.Status == 0 || r.Status == 414 || r.Status == 431) << r.Status;
      EXPECT_TRUE(Seen.empty());
    }
  }
}

TEST_F(HttpServer, ClosesAClientThatTakesLongerThanTheTimeForARequest) {
  THttpLimits limits;
  limits.SecondsPerRequest = 1;
  Start(limits);
  {
    SCOPED_TRACE("a request sent a byte at a time");
    TRawClient slow(Server->Port());
    const std::string request = "GET / HTTP/1.1\r\nHost: station\r\nX-Slow: " + std::string(200, 'a');
    size_t sent = 0;
    const auto start = TClock::now();
    // A byte every 200 ms: never idle for the server's inactivity time-out.
    while (!slow.Pull() && TClock::now() - start < std::chrono::seconds(8) && sent < request.size()) {
      if (slow.SendSome(request.substr(sent, 1)) == 1) ++sent;
      RunFor(0.2);
    }
    EXPECT_TRUE(slow.Closed());
    EXPECT_LT(sent, request.size());
    EXPECT_TRUE(Seen.empty());
  }
  {
    SCOPED_TRACE("a reply never read");
    Reply.Body = std::string(32 * 1024 * 1024, 'x');  // more than the sockets' buffers hold
    TRawClient deaf(Server->Port());
    SendAll(deaf, Get("/big"));
    RunFor(2.5);
    EXPECT_TRUE(RunUntil([&] { return deaf.Pull(); }));
    EXPECT_LT(deaf.Received().size(), Reply.Body.size());
    EXPECT_EQ(Seen.size(), 1u);
  }
  Reply.Body = "ok";
  EXPECT_EQ(Exchange(Get("/")).Body, "ok");  // the server itself goes on
}

TEST_F(HttpServer, ARequestHeadHasAShortTimeOfItsOwn) {
  THttpLimits limits;
  limits.SecondsForHead = 1;
  limits.SecondsPerRequest = 10;
  Start(limits);
  TRawClient slow(Server->Port());
  const std::string head = "GET / HTTP/1.1\r\nHost: station\r\nX-Slow: " + std::string(200, 'a');
  size_t sent = 0;
  const auto start = TClock::now();
  while (!slow.Pull() && TClock::now() - start < std::chrono::seconds(limits.SecondsPerRequest)) {
    if (slow.SendSome(head.substr(sent % head.size(), 1)) == 1) ++sent;
    RunFor(0.2);
  }
  EXPECT_TRUE(slow.Closed());
  // The head's time and a tick of the supervisor, with room to spare.
  EXPECT_LT(TClock::now() - start, std::chrono::milliseconds(2500));
  EXPECT_TRUE(Seen.empty());
  // A head sent at once is answered.
  TRawClient kept(Server->Port());
  ASSERT_TRUE(SendAll(kept, "GET /now.json HTTP/1.1\r\nHost: station\r\n\r\n"));
  EXPECT_TRUE(RunUntil([&] { return kept.Pull() || Count(kept.Received(), Reply.Body) == 1; }, 1));
  EXPECT_FALSE(kept.Closed());
  EXPECT_EQ(Seen.size(), 1u);
}

TEST_F(HttpServer, GivesEachRequestOnAKeptConnectionItsOwnTimeAndClosesItWhenIdle) {
  THttpLimits limits;
  limits.SecondsPerRequest = 2;
  Start(limits);
  TRawClient c(Server->Port());
  const std::string request = "GET /now.json HTTP/1.1\r\nHost: station\r\n\r\n";
  const auto start = TClock::now();
  for (size_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(SendAll(c, request));
    // Together longer than the time for one request; each well within it.
    EXPECT_TRUE(RunUntil([&] { return c.Pull() || Count(c.Received(), Reply.Body) == n; }, 1));
    EXPECT_FALSE(c.Closed()) << c.Received();
    RunFor(1);
  }
  EXPECT_GT(TClock::now() - start, std::chrono::seconds(limits.SecondsPerRequest));
  EXPECT_EQ(Seen.size(), 3u);
  EXPECT_TRUE(RunUntil([&] { return c.Pull(); }, 10));
}

TEST_F(HttpServer, KeepsAtMostItsConnectionsAndServesAgainWhenTheyGo) {
  THttpLimits limits;
  limits.MaxConnections = 4;
  limits.SecondsPerRequest = 1;
  Start(limits);
  std::vector<std::unique_ptr<TRawClient>> idle;
  for (int i = 0; i < 12; ++i) idle.push_back(std::make_unique<TRawClient>(Server->Port()));
  RunFor(0.3);
  // One over the limit finds no answer while the idle ones hold every place.
  {
    TRawClient extra(Server->Port());
    SendAll(extra, Get("/now.json"));
    RunFor(0.5);
    extra.Pull();
    EXPECT_EQ(extra.Received(), "");
    EXPECT_TRUE(Seen.empty());
  }
  // Those that have a place are closed at the time for a request.
  EXPECT_TRUE(RunUntil([&] {
    unsigned closed = 0;
    for (auto& c : idle) closed += c->Pull();
    return closed >= limits.MaxConnections;
  }, 10));
  idle.clear();
  EXPECT_EQ(Exchange(Get("/now.json")).Status, 200);
}

TEST_F(HttpServer, TheLoopsTimerKeepsItsPaceWhileHostileClientsHangOn) {
  THttpLimits limits;
  limits.SecondsPerRequest = 1;
  Start(limits);
  TRawClient slow(Server->Port());
  RunFor(0.1);  // in before the crowd
  std::vector<std::unique_ptr<TRawClient>> idle;
  for (int i = 0; i < 200; ++i) idle.push_back(std::make_unique<TRawClient>(Server->Port()));
  std::vector<TClock::time_point> fired;
  // The station feed's stand-in.
  const int feed = Loop().AddTimer(100, [&] { fired.push_back(TClock::now()); });
  const auto start = TClock::now();
  size_t sent = 0;
  const std::string trickle = "GET / HTTP/1.1\r\nHost: station\r\nX-Slow: " + std::string(100, 'a');
  while (TClock::now() - start < std::chrono::seconds(3)) {
    if (slow.SendSome(trickle.substr(sent, 1)) == 1) ++sent;
    RunFor(0.25);
  }
  Loop().RemoveTimer(feed);
  ASSERT_GE(fired.size(), 2u);
  TClock::duration widest{};
  for (size_t i = 1; i < fired.size(); ++i) widest = std::max(widest, fired[i] - fired[i - 1]);
  EXPECT_LT(widest, std::chrono::milliseconds(600)) << "fired " << fired.size() << " times";
  // The trickle's head is overdue about when the crowd's time ends (the head's limit is
  // 3 s from its accept): its close may come a little after, on a machine under load.
  const auto closeBy = TClock::now() + std::chrono::seconds(2);
  while (!slow.Pull() && TClock::now() < closeBy) RunFor(0.1);
  EXPECT_TRUE(slow.Pull());
  EXPECT_TRUE(Seen.empty());
  idle.clear();
  EXPECT_EQ(Exchange(Get("/now.json")).Status, 200);
}

TEST_F(HttpServer, AnIdleServerLetsTheLoopSleep) {
  Start();
  Loop().RemoveTimer(Tick);  // nothing but the server in the loop
  Tick = 0;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "fresh" : "after a request");
    const auto start = TClock::now();
    for (int i = 0; i < 5; ++i) Loop().RunOnce(100);
    // Each round waited for its whole time: nothing of the server was ready.
    EXPECT_GE(TClock::now() - start, std::chrono::milliseconds(500));
    Reply.Body = std::string(256 * 1024, 'x');  // more than one write's worth
    EXPECT_EQ(Exchange(Get("/big")).Body.size(), Reply.Body.size());
    Server->Poll();
  }
}

TEST_F(HttpServer, AClientGoneBeforeItsReplyCostsNothing) {
  // A reply far bigger than the socket buffers: the server is still writing when the
  // client's reset comes, and must get an error back, not a SIGPIPE.
  Start();
  Reply.Body = std::string(8 * 1024 * 1024, 'x');
  for (int i = 0; i < 3; ++i) {
    TRawClient c(Server->Port());
    SendAll(c, Get("/big"));
    ASSERT_TRUE(RunUntil([&] { return c.Pull() || c.Received().size() > 1000; }));
    c.Reset();
    RunFor(0.3);
  }
  Reply.Body = "ok";
  EXPECT_EQ(Exchange(Get("/now.json")).Body, "ok");
}

TEST_F(HttpServer, ListensOnIpv6AndClosesEverythingWhenDestroyed) {
  const int before = OpenDescriptors();
  Start({}, "[::1]:0");
  EXPECT_EQ(Exchange(Get("/now.json"), AF_INET6).Status, 200);
  TRawClient hanging(Server->Port(), AF_INET6);
  SendAll(hanging, "GET / HTTP/1.1\r\n");
  RunFor(0.2);
  Loop().RemoveTimer(Tick);
  Tick = 0;
  Server.reset();
  EXPECT_TRUE(hanging.Pull());
  EXPECT_EQ(OpenDescriptors(), before + 1);  // the client's own socket
}

TEST(HttpServerStart, RefusesAnAddressItCannotOpenWithTheReason) {
  std::string error;
  auto first = StartHttpServer("127.0.0.1:0", [](const THttpRequest&) { return THttpReply{}; }, {}, error);
  ASSERT_TRUE(first) << error;
  const std::string taken = "127.0.0.1:" + std::to_string(first->Port());
  struct TCase {
    std::string Address, Error;
  };
  const TCase cases[] = {
      {taken, "Cannot open the web page at " + taken + ": Address already in use"},
      {"192.0.2.1:8080", "Cannot open the web page at 192.0.2.1:8080: Cannot assign requested address"},
      {"8080", "Cannot open the web page at 8080: give it as host:port, such as 127.0.0.1:8080"},
      {"127.0.0.1:http", "Cannot open the web page at 127.0.0.1:http: give it as host:port, such as 127.0.0.1:8080"},
      {"127.0.0.1:65536", "Cannot open the web page at 127.0.0.1:65536: give it as host:port, such as 127.0.0.1:8080"},
      {":8080", "Cannot open the web page at :8080: give it as host:port, such as 127.0.0.1:8080"},
      {"", "Cannot open the web page at : give it as host:port, such as 127.0.0.1:8080"},
      {"::1:0", "Cannot open the web page at ::1:0: give an IPv6 address in brackets, such as [::1]:8080"},
      {"::1:8080", "Cannot open the web page at ::1:8080: give an IPv6 address in brackets, such as [::1]:8080"},
      {"::", "Cannot open the web page at ::: give it as host:port, such as 127.0.0.1:8080"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Address);
    error.clear();
    EXPECT_EQ(StartHttpServer(c.Address, [](const THttpRequest&) { return THttpReply{}; }, {}, error), nullptr);
    EXPECT_EQ(error, c.Error);
  }
}

}  // namespace
