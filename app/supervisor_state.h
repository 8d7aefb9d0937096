// The supervisor's process-wide state: the re-entry guards of the tick and the
// station feed, and the tick counter that paces discovery and the status line.
#pragma once
#include "platform/types.h"

extern int16 TickBusy;
extern int16 TickCount;
extern int16 NotifyBusy;

// Sets all three back to their start-up value 0 (a fresh program run).
void ResetSupervisorState();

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
