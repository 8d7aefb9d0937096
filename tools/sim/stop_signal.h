// SPDX-License-Identifier: GPL-3.0-or-later
// Stopping a simulator: SIGTERM, SIGINT and SIGHUP set a flag that its loop watches.
#pragma once
#include <atomic>

// The flag the signals set.
std::atomic<bool>& StopFlag();
// Installs the handlers (without restarting system calls, so waits end early) and
// ignores SIGPIPE, so a closed standard output does not kill the simulator.
void InstallStopSignals();
// Sleeps up to ms milliseconds, in short naps, returning early once stop is set.
void NapFor(int ms, const std::atomic<bool>& stop);
