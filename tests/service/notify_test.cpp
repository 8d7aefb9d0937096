// SPDX-License-Identifier: GPL-3.0-or-later
// The service manager's notifications without its library: datagrams to the socket
// in $NOTIFY_SOCKET (a path or an abstract name), the watchdog period from
// $WATCHDOG_USEC for the process $WATCHDOG_PID names, and the watchdog's timer that
// rides on the wake-ups of the other timers.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/service/notify.h"
#include "platform/service/poll_loop.h"
#include "tests/support/pty.h"

namespace {

// A datagram socket bound to name: a path, or "@name" in the abstract namespace.
struct TListener {
  int Fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  explicit TListener(const std::string& name) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, name.data(), name.size());
    if (name[0] == '@') addr.sun_path[0] = '\0';
    const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + (name[0] == '@' ? 0 : 1));
    EXPECT_EQ(bind(Fd, reinterpret_cast<sockaddr*>(&addr), len), 0) << name;
  }
  ~TListener() { close(Fd); }
  std::string Take() {
    char buf[256];
    const ssize_t n = recv(Fd, buf, sizeof buf, 0);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  }
};

}  // namespace

TEST(ServiceNotify, OneDatagramToThePathOrTheAbstractNameAndNothingWithoutASocket) {
  TScratchDir dir;
  const std::string names[] = {dir.Path() + "/notify", "@skelvane-notify-test-" + std::to_string(getpid())};
  for (const auto& name : names) {
    TListener listener(name);
    setenv("NOTIFY_SOCKET", name.c_str(), 1);
    EXPECT_TRUE(service::Notify("READY=1")) << name;
    EXPECT_TRUE(service::Notify("WATCHDOG=1")) << name;
    EXPECT_EQ(listener.Take(), "READY=1") << name;
    EXPECT_EQ(listener.Take(), "WATCHDOG=1") << name;
  }
  setenv("NOTIFY_SOCKET", (dir.Path() + "/nobody-listens").c_str(), 1);
  EXPECT_FALSE(service::Notify("READY=1"));
  unsetenv("NOTIFY_SOCKET");
  EXPECT_FALSE(service::Notify("READY=1"));
}

TEST(ServiceNotify, TheWatchdogPeriodIsForTheProcessItNames) {
  const std::string me = std::to_string(getpid());
  struct {
    const char* Usec;
    std::string Pid;  // empty: unset
    std::uint64_t Expected;
  } cases[] = {
      {"30000000", "", 30000000}, {"30000000", me, 30000000}, {"30000000", me + "0", 0},
      {"", "", 0},                {"30s", "", 0},             {nullptr, "", 0},
  };
  for (const auto& c : cases) {
    if (c.Usec) setenv("WATCHDOG_USEC", c.Usec, 1); else unsetenv("WATCHDOG_USEC");
    if (c.Pid.empty()) unsetenv("WATCHDOG_PID"); else setenv("WATCHDOG_PID", c.Pid.c_str(), 1);
    EXPECT_EQ(service::WatchdogUsec(), c.Expected) << (c.Usec ? c.Usec : "unset") << " pid " << c.Pid;
  }
  unsetenv("WATCHDOG_USEC");
  unsetenv("WATCHDOG_PID");
}

TEST(ServiceLoop, ATimerWithSlackRidesOnAnotherTimersWakeUpOrWakesByItselfAtTheLatest) {
  using service::Loop;
  using namespace std::chrono;
  // Due every 100 ms with 60 ms of slack, beside a timer of 40 ms: it never needs a
  // wake-up of its own, so the rounds are those of the 40 ms timer alone.
  int slack = 0, beat = 0;
  const int a = Loop().AddTimer(100, [&] { ++slack; }, 60);
  const int b = Loop().AddTimer(40, [&] { ++beat; });
  const unsigned long before = Loop().Wakeups();
  const auto start = service::TClock::now();
  while (service::TClock::now() - start < milliseconds(500)) Loop().RunOnce();
  EXPECT_GE(slack, 3);
  EXPECT_LE(slack, 5);
  EXPECT_LE(Loop().Wakeups() - before, static_cast<unsigned long>(beat) + 1);
  Loop().RemoveTimer(b);
  Loop().RemoveTimer(a);

  // Alone, it is due after 100 ms and wakes the loop by itself its slack later.
  int alone = 0;
  const auto added = service::TClock::now();
  const int c = Loop().AddTimer(100, [&] { ++alone; }, 60);
  while (alone == 0) Loop().RunOnce();
  const auto took = service::TClock::now() - added;
  Loop().RemoveTimer(c);
  EXPECT_GE(took, milliseconds(160));
  EXPECT_LE(took, milliseconds(400));
}

TEST(ServiceLoop, ATimerPacedFromItsRunIsNotDueSoonerForHavingRunLate) {
  using service::Loop;
  using service::TPollLoop;
  using namespace std::chrono;
  // Due after 100 ms, but the loop is held up until 190 ms: paced from the due time it
  // is due again at 200 ms, soon after that late run; paced from the run, a period
  // after it (less the loop's millisecond at most).
  const struct {
    TPollLoop::TPace Pace;
    milliseconds AtLeast, AtMost;  // from the late run to the next
  } cases[] = {
      {TPollLoop::TPace::FromDue, milliseconds(0), milliseconds(99)},
      {TPollLoop::TPace::FromRun, milliseconds(99), milliseconds(1000)},
  };
  for (const auto& c : cases) {
    std::vector<service::TClock::time_point> runs;
    const int id = Loop().AddTimer(100, [&] { runs.push_back(service::TClock::now()); }, 0, c.Pace);
    std::this_thread::sleep_for(milliseconds(190));
    while (runs.size() < 2) Loop().RunOnce();
    Loop().RemoveTimer(id);
    const auto gap = runs[1] - runs[0];
    const bool fromRun = c.Pace == TPollLoop::TPace::FromRun;
    EXPECT_GE(gap, c.AtLeast) << (fromRun ? "from the run" : "from the due time");
    EXPECT_LE(gap, c.AtMost) << (fromRun ? "from the run" : "from the due time");
  }
}
