// SPDX-License-Identifier: GPL-3.0-or-later
// The service's message loop: one poll() over the watched descriptors (the serial
// ports, the signals), the repeating timers (the windows' timers, the watchdog) and
// the calls posted to run after the current handler. Nothing runs between rounds, so
// an idle service sleeps until the next timer or the next byte.
#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/eventloop.h"

namespace service {

using TClock = std::chrono::steady_clock;

class TPollLoop : public TEventLoop {
public:
  TPollLoop() = default;
  ~TPollLoop() override;
  TPollLoop(const TPollLoop&) = delete;
  TPollLoop& operator=(const TPollLoop&) = delete;

  void WatchFd(int fd, int events, std::function<void()> cb) override;
  void UnwatchFd(int fd, int events) override;
  void Post(std::function<void()> fn) override;

  // Where a repeating timer's next due time is counted from.
  enum class TPace {
    FromDue,  // its last due time: the pace holds however late a round ran it
    FromRun,  // its last run: a period after (less a millisecond at most), as a watchdog wants
    // Its due time, as FromDue, but in step with the input: it also runs in a round that
    // input woke up to a tenth of a period before it is due, and each time it has to
    // wake the loop itself it moves up to a tenth of a period toward just after the
    // latest input. Beside a periodic input (a station record a second) it soon comes
    // in that input's rounds instead of rounds of its own; with no input, or input all
    // the time, it keeps its pace exactly.
    InStepWithInput,
  };
  // Calls fn every periodMs (at least 10 ms) from the loop until removed; its id. A
  // timer with slack runs at the first round after it is due but wakes the loop itself
  // only slackMs later: it rides on the wake-ups of the others.
  int AddTimer(unsigned periodMs, std::function<void()> fn, unsigned slackMs = 0, TPace pace = TPace::FromDue);
  void RemoveTimer(int id);
  // The signals are blocked and read from a descriptor of the loop: fn gets their
  // numbers from the loop, never from inside a signal handler. False when refused.
  bool WatchSignals(std::initializer_list<int> signals, std::function<void(int)> fn);

  // One round: waits for a descriptor, the next timer or at most timeoutMs (-1: no
  // limit), then runs what became ready, the timers that are due and the posted calls.
  void RunOnce(int timeoutMs = -1);
  // Rounds that returned from poll, for the footprint's count of wake-ups.
  unsigned long Wakeups() const { return Wakeups_; }

private:
  struct TWatch {
    int Fd;
    int Events;
    std::function<void()> Cb;
  };
  struct TTimer {
    int Id;
    TClock::duration Period;
    TClock::time_point Next;
    TClock::duration Slack;
    TPace Pace;
    std::function<void()> Fn;
  };
  int MsUntilNextTimer(TClock::time_point now) const;
  void RunDueTimers(bool inputWoke);
  // Where a timer in step with the input is due next, moved from next toward the input.
  TClock::time_point InStep(const TTimer& t, TClock::time_point next, TClock::time_point now) const;
  void RunPosted();
  std::vector<TWatch> Watches;
  std::vector<TTimer> Timers;
  std::deque<std::function<void()>> Posted;
  int NextTimerId = 1;
  int SignalFd = -1;
  std::function<void(int)> OnSignal;
  unsigned long Wakeups_ = 0;
  TClock::time_point LastInput{};  // the last round that a descriptor woke
  // The last round that a descriptor woke and that ran a timer in step with the input:
  // the input it keeps step with, which a stray input between (a server's keepalive)
  // does not move.
  TClock::time_point SharedInput{};
};

// The loop of the service backend, installed as the platform's event loop.
TPollLoop& Loop();

// The program's name at the head of every line it writes on standard error.
const char* ProgramName();

// How long a message box's text stands once written: the same box coming back within
// that time of its last coming is not written again. Tests shorten it.
void SetBoxStandMs(unsigned ms);

}  // namespace service
