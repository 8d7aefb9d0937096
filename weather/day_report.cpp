/*
 * Loads and saves day sets on behalf of a window, and loads today's file at start without one. The
 * window functions pass the work to TWxData and show a message box only when it fails and the
 * caller asked for a report. The start load writes to standard error instead, and moves an
 * unreadable file aside before a later save can replace it.
 */
#include "weather/day_report.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file.h"
#include "platform/msgbox.h"
#include "weather/day_file.h"
#include "weather/wxdata.h"

int16 LoadDayReport(TWindow* owner, TWxData& wx, int which, int report) {
  // Reduced to 0 or 1 before it narrows to int16, where a value such as 65536 would turn into 0.
  int16 ok = wx.LoadDay(which ? 1 : 0);
  if (!ok && report)
    MessageBox(owner, "Problem reading Wx information from file.", "Error", MB_OK | MB_ICONEXCLAMATION);
  return ok;
}

int16 SaveDayReport(TWindow* owner, TWxData& wx, int which, int report) {
  int16 ok = wx.SaveDay(which ? 1 : 0);
  if (!ok && report)
    MessageBox(owner, "Problem writing Wx information to file.", "Error", MB_OK | MB_ICONEXCLAMATION);
  return ok;
}

int16 LoadTodayAtStart(TWxData& wx) {
  TDayFileState state = TDayFileState::Missing;
  int16 ok = wx.LoadDay(0, &state);
  if (state != TDayFileState::Unreadable) return ok;
  std::string name = DayFileName(wx.Today.Year, wx.Today.DayNumber);
  int error = 0;
  std::string aside = KeepFileAside(name.c_str(), &error);
  if (!aside.empty())
    std::fprintf(stderr, "skelvane: %s could not be read; it is kept as %s\n", name.c_str(), aside.c_str());
  else
    std::fprintf(stderr, "skelvane: %s could not be read, nor be kept aside: %s\n", name.c_str(),
                 std::strerror(error));
  return ok;
}
