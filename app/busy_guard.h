// SPDX-License-Identifier: GPL-3.0-or-later
// Re-entry guards: a box or dialog runs a nested loop in which the timer and the serial
// notifications go on being dispatched, and a handler must not run inside itself.
#pragma once
#include "platform/types.h"

// Sets a busy flag for the lifetime of the guard and clears it on every way out.
class TBusyGuard {
public:
  explicit TBusyGuard(int16& flag) : Flag(flag) { Flag = 1; }
  ~TBusyGuard() { Flag = 0; }
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
  int16& Flag;
};
