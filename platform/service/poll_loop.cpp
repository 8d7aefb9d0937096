// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/service/poll_loop.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace service {

namespace {
constexpr auto RoundGrain = std::chrono::milliseconds(1);  // poll()'s unit of time

// A timer in step with the input moves a tenth of its period at most each time, and
// runs a tenth early at most, so its calls stay 0.8 to 1.2 periods apart. It aims at
// half that reach after the input, so that input a little early or late still lands
// in its early window.
constexpr int InStepReachPerPeriod = 10;
constexpr int InStepLeadPerReach = 2;
// Input older than this many periods says nothing about where the next will come.
constexpr int InStepMemoryPeriods = 4;

TClock::duration InStepReach(const TClock::duration period) { return period / InStepReachPerPeriod; }
}  // namespace

TPollLoop::~TPollLoop() {
  if (SignalFd >= 0) close(SignalFd);
}

void TPollLoop::WatchFd(int fd, int events, std::function<void()> cb) {
  for (auto& w : Watches)
    if (w.Fd == fd && w.Events == events) {
      w.Cb = std::move(cb);
      return;
    }
  Watches.push_back({fd, events, std::move(cb)});
}

void TPollLoop::UnwatchFd(int fd, int events) {
  Watches.erase(std::remove_if(Watches.begin(), Watches.end(),
                               [&](const TWatch& w) { return w.Fd == fd && w.Events == events; }),
                Watches.end());
}

void TPollLoop::Post(std::function<void()> fn) { Posted.push_back(std::move(fn)); }

int TPollLoop::AddTimer(unsigned periodMs, std::function<void()> fn, unsigned slackMs, TPace pace) {
  const auto period = std::chrono::milliseconds(std::max(periodMs, 10u));
  Timers.push_back(
      {NextTimerId, period, TClock::now() + period, std::chrono::milliseconds(slackMs), pace, std::move(fn)});
  return NextTimerId++;
}

void TPollLoop::RemoveTimer(int id) {
  Timers.erase(std::remove_if(Timers.begin(), Timers.end(), [&](const TTimer& t) { return t.Id == id; }),
               Timers.end());
}

bool TPollLoop::WatchSignals(std::initializer_list<int> signals, std::function<void(int)> fn) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : signals) sigaddset(&set, s);
  if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) return false;
  const int fd = signalfd(SignalFd, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd < 0) return false;
  SignalFd = fd;
  OnSignal = std::move(fn);
  WatchFd(SignalFd, EV_READ, [this] {
    signalfd_siginfo info;
    while (read(SignalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
      if (OnSignal) OnSignal(static_cast<int>(info.ssi_signo));
  });
  return true;
}

int TPollLoop::MsUntilNextTimer(TClock::time_point now) const {
  int wait = -1;
  for (const auto& t : Timers) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(t.Next + t.Slack - now).count();
    const int ms = left < 0 ? 0 : static_cast<int>(left);
    if (wait < 0 || ms < wait) wait = ms;
  }
  return wait;
}

void TPollLoop::RunOnce(int timeoutMs) {
  RunPosted();
  int wait = MsUntilNextTimer(TClock::now());
  if (timeoutMs >= 0 && (wait < 0 || timeoutMs < wait)) wait = timeoutMs;
  if (!Posted.empty()) wait = 0;

  std::vector<pollfd> fds;
  fds.reserve(Watches.size());
  for (const auto& w : Watches)
    fds.push_back({w.Fd, static_cast<short>(w.Events == EV_WRITE ? POLLOUT : POLLIN), 0});
  const std::vector<TWatch> polled = Watches;  // the callbacks may change the watches
  const int ready = poll(fds.data(), fds.size(), wait);
  ++Wakeups_;
  if (ready < 0 && errno != EINTR) return;
  if (ready > 0) LastInput = TClock::now();
  for (size_t i = 0; ready > 0 && i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    const auto still = std::find_if(Watches.begin(), Watches.end(), [&](const TWatch& w) {
      return w.Fd == polled[i].Fd && w.Events == polled[i].Events;
    });
    if (still == Watches.end()) continue;
    if (fds[i].revents & POLLNVAL) {
      // Closed without being unwatched: it would be reported at once forever.
      Watches.erase(still);
      continue;
    }
    auto cb = still->Cb;  // the callback may unwatch itself
    cb();
  }
  RunDueTimers(ready > 0);
  RunPosted();
}

void TPollLoop::RunDueTimers(bool inputWoke) {
  const auto now = TClock::now();
  std::vector<int> due;
  // A timer paced from its run takes a round within a millisecond (the loop's grain)
  // before its time: the round's own timer woke it that close, and waking again for
  // the other would be a wake-up of its own for nothing. One in step with the input
  // takes any round within its reach before its time.
  for (const auto& t : Timers) {
    const auto early = t.Pace == TPace::FromRun           ? RoundGrain
                       : t.Pace == TPace::InStepWithInput ? InStepReach(t.Period)
                                                          : TClock::duration::zero();
    if (t.Next <= now + early) due.push_back(t.Id);
  }
  for (int id : due) {
    auto it = std::find_if(Timers.begin(), Timers.end(), [&](const TTimer& t) { return t.Id == id; });
    if (it == Timers.end()) continue;  // removed by an earlier timer of this round
    if (it->Pace == TPace::InStepWithInput && inputWoke) SharedInput = LastInput;
    // The pace is kept from the due time, not from when the round got to it; a loop
    // held up for longer than a period catches up with one call, not a burst. A timer
    // paced from its run that rode late on a round is not due again sooner for it.
    it->Next = it->Pace == TPace::FromRun ? now + it->Period : it->Next + it->Period;
    // Only a round of its own moves it: rounds that input woke leave it on its pace, so
    // input that comes all the time neither hurries nor holds it back.
    if (it->Pace == TPace::InStepWithInput && !inputWoke) it->Next = InStep(*it, it->Next, now);
    if (it->Next <= now) it->Next = now + it->Period;
    auto fn = it->Fn;
    fn();
  }
}

TClock::time_point TPollLoop::InStep(const TTimer& t, TClock::time_point next, TClock::time_point now) const {
  const auto recent = [&](TClock::time_point input) {
    return input != TClock::time_point{} && now - input <= InStepMemoryPeriods * t.Period;
  };
  // The input shared lately, while there is one; else the last, to find the step.
  const TClock::time_point input = recent(SharedInput) ? SharedInput : LastInput;
  if (!recent(input)) return next;
  const auto reach = InStepReach(t.Period);
  // How far after the aim the next run would fall, within half a period either way.
  auto off = (next - (input + reach / InStepLeadPerReach)) % t.Period;
  if (off > t.Period / 2) off -= t.Period;
  if (off < -t.Period / 2) off += t.Period;
  return next - std::clamp(off, -reach, reach);
}

void TPollLoop::RunPosted() {
  // Calls posted by these calls wait for the next round, as a zero timeout would.
  for (size_t n = Posted.size(); n > 0 && !Posted.empty(); --n) {
    auto fn = std::move(Posted.front());
    Posted.pop_front();
    fn();
  }
}

TPollLoop& Loop() {
  static TPollLoop* loop = [] {
    auto* l = new TPollLoop;  // lives as long as the process: ports close into it at exit
    SetEventLoop(l);
    return l;
  }();
  return *loop;
}

namespace {
// In place before any port opens or any box is posted, whatever is created first.
const bool gInstalled = (Loop(), true);
}  // namespace

const char* ProgramName() { return program_invocation_short_name; }

}  // namespace service
