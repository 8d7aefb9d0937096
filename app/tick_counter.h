// SPDX-License-Identifier: GPL-3.0-or-later
// The supervisor's pace: one timer ticking every 500 ms, and the ticks counted since the
// last event that restarted the count (a port found, a string sent, a status line shown).
#pragma once
#include "platform/types.h"

constexpr int SupervisorTimerId = 1;
constexpr unsigned TickPeriodMs = 500;

constexpr int16 TicksOf(unsigned ms) { return static_cast<int16>(ms / TickPeriodMs); }

// A search that heard nothing for 2 s gives up (the station) or tries the next speed (the TNC).
constexpr int16 SearchTimeoutTicks = TicksOf(2000);
// A status line stands for 5 s before the next one, and strings go out at most that often.
constexpr int16 StatusLineTicks = TicksOf(5000);
// Unattended, a station search that gave up begins again after 3 s, a TNC search after
// a minute (the radio often comes up after the computer).
constexpr int16 StationSearchAgainTicks = TicksOf(3000);
constexpr int16 TncSearchAgainTicks = TicksOf(60 * 1000u);
// The count stops here, far above every test made of it, so it stays in 16 bits.
constexpr int16 TickCountLimit = 1000;

class TTickCounter {
public:
  int16 Count() const { return Count_; }
  void Restart() { Count_ = 0; }
  // At the end of every tick that ran to its end.
  void Advance() {
    if (Count_ < TickCountLimit) ++Count_;
  }

private:
  int16 Count_ = 0;
};
