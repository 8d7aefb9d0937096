// SPDX-License-Identifier: GPL-3.0-or-later
// The readings of the example weather report "/151405/4000.00N/09000.00W_270/008/T045/
// R...p012b0013h65g015U2k": the 15th of January at 14:05, wind 270 at 8 mph, 45 F,
// rain 12, 1013 mbar, 65 %, gust 15 mph.
#pragma once
#include "weather/wxdata.h"

inline void SetExampleReadings(TWxData& wx) {
  wx.Date.Value = 14;  // 15 January
  wx.Time.Value = 14 * 60 + 5;
  wx.WindD.Value = 270;
  wx.WindS.Value = 84;
  wx.TempO.Value = 452;
  wx.Rain.Value = 12;
  wx.Pres.Value = 10132;
  wx.HumO.Value = 650;
  wx.GustS.Value = 149;
  wx.WindPeak.Take(wx.RunMinute(), 149);
}
