/*
 * Keeps the tick's state in globals, so it outlives any window.
 */
#include "app/supervisor_state.h"

int16 TickBusy = 0;
int16 TickCount = 0;
int16 NotifyBusy = 0;

// Called inside a tick, this would let a nested tick in.
void ResetSupervisorState() {
  TickBusy = 0;
  TickCount = 0;
  NotifyBusy = 0;
}
