// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's day-file commands: load or save a day, telling the operator
// about a failure when asked to.
#pragma once
#include "platform/types.h"
#include "weather/day_start.h"

class TWindow;
class TWxData;

// which: 0 for Today, else Yesterday; report: non-zero shows a message box owned by
// owner on failure. Returns the result of LoadDay / SaveDay.
int16 LoadDayReport(TWindow* owner, TWxData& wx, int which, int report);
int16 SaveDayReport(TWindow* owner, TWxData& wx, int which, int report);
