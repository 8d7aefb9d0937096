// SPDX-License-Identifier: GPL-3.0-or-later
// A KISS TNC named by a host that only the DNS can find, and a DNS server that never
// answers: the program's loop goes on meanwhile, in both programs, the failed lookup is
// told as a lost TNC, and SIGTERM ends them at once. The program runs in a mount namespace of its own whose /etc/resolv.conf names
// a UDP socket on the loopback that reads the queries and answers none.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/e2e/harness.h"
#include "tests/support/pty.h"
#include "tools/sim/logger_line.h"

namespace {

constexpr const char Profile[] =
    "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\nLatitude=4903.50N\nLongitude=07201.75W\n"
    "PersonalBeacon=E2E station\nPositInterval=5\nBeaconInterval=10\n"
    "TncMode=KISS\nKissPort=tnc-pi.lan:8001\n";
// An address of the loopback that no resolver of the machine listens on.
constexpr const char DeadDnsAddress[] = "127.0.0.2";
constexpr uint16_t DnsPort = 53;  // resolv.conf names servers without a port
// The program is asked to end within a second; the rest is margin for a loaded machine.
constexpr int ExitBoundMs = 3000;
constexpr int QueryWaitMs = 20000;
constexpr auto RecordEvery = std::chrono::milliseconds(500);
constexpr int FirstMinute = 10 * 60;  // 10:00, the computer's time in the zone the program runs in

std::string StationRecord(int minute) {
  return LoggerLine({170, 64, 725, 105, 10132, 701, 456, 402, 100, static_cast<uint16_t>(minute)});
}

std::string ServicePath() { return std::string(SKELVANE_BUILD_DIR) + "/skelvaned"; }

// The program's command line, run with the resolver configuration given in place of the
// system's, seen by it alone.
std::vector<std::string> WithResolvConf(const std::string& resolvConf, std::vector<std::string> argv) {
  std::vector<std::string> out{"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                               "mount --bind \"$0\" /etc/resolv.conf && exec \"$@\"", resolvConf};
  out.insert(out.end(), argv.begin(), argv.end());
  return out;
}

TEST(NameLookup, ADnsServerThatNeverAnswersHoldsUpNeitherProgram) {
  if (geteuid() != 0) GTEST_SKIP() << "a mount namespace of its own needs root";
  // In a chroot the root is no mount point, and its propagation cannot be made private.
  if (std::system("/usr/bin/unshare --mount --propagation private /bin/true 2>/dev/null") != 0)
    GTEST_SKIP() << "no private mount namespace can be made here (a chroot?)";
  const int dns = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  ASSERT_GE(dns, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(DnsPort);
  ASSERT_EQ(inet_pton(AF_INET, DeadDnsAddress, &at.sin_addr), 1);
  ASSERT_EQ(bind(dns, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0) << "the DNS port is taken";
  unsetenv("DISPLAY");  // only the window program gets one, its own
  for (const bool service : {false, true}) {
    SCOPED_TRACE(service ? "skelvaned" : "skelvane");
    TScratchDir dir;
    std::ofstream(dir.Path() + "/SKELVANE.INI") << Profile;
    const std::string resolvConf = dir.Path() + "/resolv.conf";
    std::ofstream(resolvConf) << "nameserver " << DeadDnsAddress << "\n";
    const std::string err = dir.Path() + "/program.err";
    TTestPty station;
    std::unique_ptr<TXvfb> x;
    auto env = StationEnv("", station.Path(), ZoneWhereNowIs(FirstMinute / 60, 0));
    std::vector<std::string> argv;
    if (service) {
      const std::string ports = dir.Path() + "/ports";
      std::ofstream(ports) << "COM1=" << station.Path()
                           << "\nCOM2=/nonexistent/com2\nCOM3=/nonexistent/com3\nCOM4=/nonexistent/com4\n";
      env.erase("DISPLAY");
      argv = {ServicePath(), "--ports", ports};
    } else {
      x = std::make_unique<TXvfb>();
      ASSERT_TRUE(x->Ok());
      env["DISPLAY"] = x->Display();
      argv = {ProgramPath()};
    }
    char query[512];
    while (recv(dns, query, sizeof query, 0) > 0) {  // the queries of the program before
    }
    TChild program(WithResolvConf(resolvConf, argv), env, dir.Path(), "", err);
    // Records until the program has asked the DNS server for the TNC's host.
    bool asked = false;
    for (int minute = FirstMinute; !asked && minute < FirstMinute + QueryWaitMs / 500; ++minute) {
      station.Send(StationRecord(minute) + "\r");
      pollfd p{dns, POLLIN, 0};
      asked = poll(&p, 1, static_cast<int>(RecordEvery.count())) > 0;
    }
    ASSERT_TRUE(asked) << "no query reached the DNS server\n" << ReadFile(err);
    // The link says the TNC is not there yet; the lookup fails in the end, the next
    // attempt asks again, and SIGTERM comes while that lookup waits.
    const std::string gone = "tnc-pi.lan:8001: the TNC is not there yet; looking for it every 3 seconds\n";
    ASSERT_TRUE(WaitFor(QueryWaitMs, [&] { return ReadFile(err).find(gone) != std::string::npos; })) << ReadFile(err);
    while (recv(dns, query, sizeof query, 0) > 0) {
    }
    pollfd again{dns, POLLIN, 0};
    ASSERT_GT(poll(&again, 1, QueryWaitMs), 0) << "the TNC's host was not looked up again";
    ASSERT_TRUE(program.Running()) << ReadFile(err);
    const auto t0 = std::chrono::steady_clock::now();
    const int status = program.Stop(SIGTERM, 30000);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s, the DNS server silent: SIGTERM to exit %.0f ms\n", service ? "skelvaned" : "skelvane", ms);
    EXPECT_EQ(status, 0) << ReadFile(err);
    EXPECT_LT(ms, ExitBoundMs);
  }
  close(dns);
}

}  // namespace
