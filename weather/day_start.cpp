// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/day_start.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file.h"
#include "weather/day_file.h"
#include "weather/wxdata.h"

int16 LoadTodayAtStart(TWxData& wx) {
  TDayFileState state = TDayFileState::Missing;
  int16 ok = wx.LoadDay(0, &state);
  // A missing file leaves nothing to protect. Unreadable can come with ok at 1: text that reads to
  // its end but holds no section is set aside too.
  if (state != TDayFileState::Unreadable) return ok;
  // The same name LoadDay used, as reading the sections doesn't change the day or year.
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
