// SPDX-License-Identifier: GPL-3.0-or-later
// The serial driver's view of FLTK's loop: descriptors watched with Fl::add_fd, and
// deferred calls run from a pipe of our own that the same wait watches (Fl::awake would
// need Fl::lock).
#include <FL/Fl.H>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include "platform/common/small_map.h"
#include <utility>

#include "platform/eventloop.h"
#include "platform/fltk/backend.h"

namespace fltk {
namespace {

int FlEvents(int events) { return events == EV_WRITE ? FL_WRITE : FL_READ; }

class TFltkLoop : public TEventLoop {
public:
  void WatchFd(int fd, int events, std::function<void()> cb) override {
    Watches[{fd, events}] = std::move(cb);
    // The events travel in the data pointer, so a callback finds its watch by key and
    // never through memory that an unwatch may have freed.
    Fl::add_fd(fd, FlEvents(events), Ready, reinterpret_cast<void*>(static_cast<std::intptr_t>(events)));
  }

  void UnwatchFd(int fd, int events) override {
    if (Watches.Erase({fd, events})) Fl::remove_fd(fd, FlEvents(events));
  }

  // Not a zero timeout: FLTK runs a timeout added by a timeout's callback in the same
  // round, so calls that post again (a notification for the bytes still waiting) would
  // keep the wait from ever looking at its descriptors, the signal's pipe among them.
  // A ready pipe takes its turn in the wait with every other descriptor.
  void Post(std::function<void()> fn) override {
    Posted.push_back(std::move(fn));
    Wake();
  }

private:
  static void Ready(int fd, void* data) {
    const int events = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
    const auto* watch = Instance().Watches.Find({fd, events});
    if (!watch) return;
    auto cb = *watch;  // the callback may unwatch itself
    cb();
  }

  void Wake() {
    if (WakePipe[0] < 0) {
      if (pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
      Fl::add_fd(WakePipe[0], FL_READ, RunPosted);
    }
    if (Awake) return;
    const char byte = 1;
    Awake = write(WakePipe[1], &byte, 1) == 1;
  }

  // Runs the calls posted before this round; those they post wait for the next one.
  static void RunPosted(int fd, void*) {
    TFltkLoop& self = Instance();
    char buf[16];
    while (read(fd, buf, sizeof buf) > 0) {
    }
    self.Awake = false;
    for (size_t n = self.Posted.size(); n > 0 && !self.Posted.empty(); --n) {
      auto fn = std::move(self.Posted.front());
      self.Posted.pop_front();
      fn();
    }
    if (!self.Posted.empty()) self.Wake();
  }

public:
  static TFltkLoop& Instance() {
    static TFltkLoop loop;
    return loop;
  }

private:
  TSmallMap<std::pair<int, int>, std::function<void()>> Watches;
  std::deque<std::function<void()>> Posted;
  int WakePipe[2] = {-1, -1};
  bool Awake = false;  // a byte waits in the pipe
};

}  // namespace

void InstallEventLoop() {
  if (GetEventLoop() != &TFltkLoop::Instance()) SetEventLoop(&TFltkLoop::Instance());
}

}  // namespace fltk
