// SPDX-License-Identifier: GPL-3.0-or-later
// The application of the service: creates the main window (never drawn) and runs the
// poll loop until it has closed. SIGTERM and SIGINT close it as the system close does;
// SIGHUP goes to the program's own handler; the watchdog is kept fed from the loop.
#include "platform/application.h"

#include <signal.h>

#include <cstdint>
#include <string>

#include "platform/service.h"
#include "platform/service/notify.h"
#include "platform/service/poll_loop.h"
#include "platform/window.h"

namespace {
constexpr std::uint64_t UsecPerMs = 1000;
// "WATCHDOG=1" is due after half the watchdog period, and waits for another wake-up
// for at most a quarter of it.
constexpr unsigned WatchdogWordsPerPeriod = 2;
constexpr unsigned WatchdogSlackParts = 4;

TApplication* gApp = nullptr;
bool gStop = false;
bool gSignalsWatched = false;
std::function<void()> gHangup;

void OnSignal(int sig) {
  if (sig == SIGHUP) {
    if (gHangup) gHangup();
    return;
  }
  // Said once, ahead of the day's save: the service manager then knows the wait is
  // the stop's, not a hang.
  if (!gStop) service::Notify("STOPPING=1");
  gStop = true;
  if (gApp && gApp->MainWindow) gApp->MainWindow->CloseWindow();
}

void WatchSignals() {
  if (gSignalsWatched) return;
  gSignalsWatched = service::Loop().WatchSignals({SIGTERM, SIGINT, SIGHUP}, OnSignal);
  // A file-size limit fails the write (and the save says so) instead of killing the
  // service with the day in memory.
  signal(SIGXFSZ, SIG_IGN);
  // The service manager restarts a service whose loop has stopped: half a watchdog
  // period after its last word the loop says it still runs, at the first wake-up it has
  // anyway (the windows' timer, a record), or by itself a quarter period later at the
  // latest. Counted from the word itself, so one that rode late is not followed by one
  // due sooner (a watchdog shorter than the tick would wake the loop for each).
  if (const std::uint64_t usec = service::WatchdogUsec(); usec > 0) {
    const auto periodMs = static_cast<unsigned>(usec / UsecPerMs);
    service::Loop().AddTimer(periodMs / WatchdogWordsPerPeriod, [] { service::Notify("WATCHDOG=1"); },
                             periodMs / WatchdogSlackParts, service::TPollLoop::TPace::FromRun);
  }
}
}  // namespace

namespace service {
bool StopRequested() { return gStop; }
void OnHangup(std::function<void()> fn) { gHangup = std::move(fn); }

bool Pause(unsigned ms) {
  WatchSignals();
  bool over = false;
  const int id = Loop().AddTimer(ms, [&over] { over = true; });
  while (!over && !gStop) Loop().RunOnce();
  Loop().RemoveTimer(id);
  return !gStop;
}

void NotifyReady() {
  static bool told = false;
  if (!told) Notify("READY=1");
  told = true;
}

// Written: "STATUS=station COM1, TNC COM2, last record 2026-12-25 14:05 (station clock)"
void NotifyStatus(const char* text) { Notify(("STATUS=" + std::string(text)).c_str()); }
}  // namespace service

TApplication::TApplication(const char* name) : Name(name) {
  gApp = this;
  service::Loop();
}

TApplication::~TApplication() {
  delete MainWindow;
  MainWindow = nullptr;
  if (gApp == this) gApp = nullptr;
}

int TApplication::Run() {
  WatchSignals();
  if (gStop) return ExitCode();
  InitMainWindow();
  if (!MainWindow) return 0;
  // Set-up may already close the window (it says why in a message box first).
  if (!MainWindow->Create() && !MainWindow->CloseRequested()) {
    delete MainWindow;
    MainWindow = nullptr;
    return 1;
  }
  if (gStop) MainWindow->CloseWindow();
  while (!MainWindow->CloseRequested()) service::Loop().RunOnce();
  delete MainWindow;
  MainWindow = nullptr;
  return ExitCode();
}
