// SPDX-License-Identifier: GPL-3.0-or-later
// System metrics of the FLTK backend. The window manager draws the caption outside
// our windows, so it takes no room of the outer size the program asks for.
#include "platform/metrics.h"

#include "platform/fltk/backend.h"

int GetSystemMetrics(TMetric which) {
  switch (which) {
    case TMetric::CaptionHeight: return 0;
    case TMetric::MenuHeight: return fltk::MenuBarHeight;
  }
  return 0;
}

TDialogUnits GetDialogBaseUnits() { return {8, 16}; }
int SystemFontHeight() { return 16; }
