// SPDX-License-Identifier: GPL-3.0-or-later
// What the serial driver needs of the backend's message loop: file descriptors to
// watch and deferred calls. The backend installs its loop at start-up.
#pragma once
#include <functional>

constexpr int EV_READ = 1;
constexpr int EV_WRITE = 2;

class TEventLoop {
public:
  virtual ~TEventLoop() = default;
  // Calls cb when fd is ready for the given events (level-triggered). Replaces an
  // earlier watch of the same fd and events.
  virtual void WatchFd(int fd, int events, std::function<void()> cb) = 0;
  virtual void UnwatchFd(int fd, int events) = 0;
  // Runs fn soon, from the loop, after the current handler has returned.
  virtual void Post(std::function<void()> fn) = 0;
};

void SetEventLoop(TEventLoop* loop);
TEventLoop* GetEventLoop();
