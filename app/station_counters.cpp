// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/station_counters.h"

#include "weather/wxdata.h"

int16 FrameMinute(const TWxData& wx) { return FirstRecord ? int16(-1) : wx.Time.Value; }
