// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/day_report.h"

#include "platform/msgbox.h"
#include "weather/wxdata.h"

int16 LoadDayReport(TWindow* owner, TWxData& wx, int which, int report) {
  int16 ok = wx.LoadDay(which ? 1 : 0);
  if (!ok && report)
    MessageBox(owner, "Problem reading Wx information from file.", "Error", MB_OK | MB_ICONEXCLAMATION);
  return ok;
}

// The reason of a failed save is on standard error already; the box says only that it failed.
int16 SaveDayReport(TWindow* owner, TWxData& wx, int which, int report) {
  int16 ok = wx.SaveDay(which ? 1 : 0);
  if (!ok && report)
    MessageBox(owner, "Problem writing Wx information to file.", "Error", MB_OK | MB_ICONEXCLAMATION);
  return ok;
}
