// SPDX-License-Identifier: GPL-3.0-or-later
// The serial driver's view of FLTK's loop: descriptors watched with Fl::add_fd and
// deferred calls as zero timeouts (Fl::awake would need Fl::lock).
#include <FL/Fl.H>

#include <cstdint>
#include "platform/common/small_map.h"
#include <memory>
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

  void Post(std::function<void()> fn) override {
    Fl::add_timeout(0.0, RunPosted, new std::function<void()>(std::move(fn)));
  }

private:
  static void Ready(int fd, void* data) {
    const int events = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
    const auto* watch = Instance().Watches.Find({fd, events});
    if (!watch) return;
    auto cb = *watch;  // the callback may unwatch itself
    cb();
  }

  static void RunPosted(void* data) {
    std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(data));
    (*fn)();
  }

public:
  static TFltkLoop& Instance() {
    static TFltkLoop loop;
    return loop;
  }

private:
  TSmallMap<std::pair<int, int>, std::function<void()>> Watches;
};

}  // namespace

void InstallEventLoop() {
  if (GetEventLoop() != &TFltkLoop::Instance()) SetEventLoop(&TFltkLoop::Instance());
}

}  // namespace fltk
