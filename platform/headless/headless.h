// SPDX-License-Identifier: GPL-3.0-or-later
// Control of the headless backend from unit tests: it has no display, records every
// draw call, answers message boxes and modal dialogs through test callbacks and fires
// timers when the test says so.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/window.h"

namespace headless {

enum class TOp { MoveTo, LineTo, TextOut, SelectPen, SelectBrush, SelectFont, SetBkMode, SetTextColor, FillRect };

struct TDrawCall {
  TOp Op;
  int X = 0, Y = 0;      // point, or left/top
  int X2 = 0, Y2 = 0;    // right/bottom of FillRect
  std::string Text;      // TextOut
  TColor Color = 0;      // pen, brush or text colour
  int Width = 0;         // pen width; font height
  std::string Face;      // font face
  int Mode = 0;          // background mode
};

// Every call of every device context of the window, paint or not, in order.
std::vector<TDrawCall>& DrawLog(TWindow& w);
// Runs a paint cycle of the window (clears its pending invalidation).
void Paint(TWindow& w);
struct TInvalidation {
  int Count = 0;        // requests since creation or the last ResetInvalidations
  bool LastErase = false;
};
TInvalidation Invalidations(TWindow& w);
void ResetInvalidations(TWindow& w);

// Timers.
bool TimerRunning(TWindow& w, int id);
unsigned TimerPeriod(TWindow& w, int id);
void FailTimers(bool fail);
void FireTimer(TWindow& w, int id);

// Message boxes: recorded, then the handler (if any) runs inside the box, as the
// nested loop would; the box answers IDOK.
struct TBox {
  HWND Owner = 0;
  std::string Text;
  std::string Caption;
  unsigned Flags = 0;
};
std::vector<TBox>& MessageBoxes();
void SetMessageBoxHandler(std::function<void(const TBox&)> handler);

// Modal dialogs: the handler runs inside Execute and may fill edits and press
// buttons. Without a handler, Execute presses OK.
void SetDialogHandler(std::function<void(TDialog&)> handler);
// Types into an edit as the user would: replaces its text, cut to the edit's limit.
void TypeText(TDialog& d, int id, const std::string& text);

// Serial readiness and posted calls: waits up to timeoutMs for a watched descriptor,
// runs its callbacks and every posted call.
void Pump(int timeoutMs);

// Forgets boxes, handlers and timer failure between tests.
void Reset();

}  // namespace headless
