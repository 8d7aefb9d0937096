// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/station_counters.h"

#include "weather/wxdata.h"

namespace {
// The station's minute for a frame: -1 before the first record.
int16 FrameMinute(const TWxData& wx) { return FirstRecord ? int16(-1) : wx.Time.Value; }
}  // namespace

void TStationCounters::NoteSent(const TWxData& wx, const std::string& text) {
  Sent.Add(FrameMinute(wx), text);
  ++Counts.FramesSent;
}

void TStationCounters::NoteHeard(const TWxData& wx, const std::string& text) {
  Heard.Add(FrameMinute(wx), text);
  ++Counts.FramesHeard;
}
