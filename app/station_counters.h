// SPDX-License-Identifier: GPL-3.0-or-later
// What the links count as they work, and the last frames the TNC link sent and heard;
// owned by the station window, read by the web page.
#pragma once
#include "app/frame_ring.h"
#include "web/station_view.h"

class TWxData;

struct TStationCounters {
  TStationCounts Counts;  // all but LinesDropped, which the station's port counts
  TFrameRing Sent;
  TFrameRing Heard;
};

// The station's minute for a frame: -1 before the first record.
int16 FrameMinute(const TWxData& wx);
