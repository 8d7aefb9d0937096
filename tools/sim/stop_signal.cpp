// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/stop_signal.h"

#include <signal.h>
#include <time.h>

#include <algorithm>

namespace {
// Turns stop signals into a flag that loops poll, and sleeps in slices.
std::atomic<bool> gStop{false};
void OnStop(int) { gStop.store(true); }
}  // namespace

std::atomic<bool>& StopFlag() { return gStop; }

void InstallStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

void NapFor(int ms, const std::atomic<bool>& stop) {
  while (ms > 0 && !stop.load()) {
    // The flag is read at least every 50 ms; a nap cut short by a signal still counts in full, so
    // the total may fall below ms.
    int nap = std::min(ms, 50);
    timespec ts{nap / 1000, (nap % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
    ms -= nap;
  }
}
