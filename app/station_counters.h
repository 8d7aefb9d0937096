// SPDX-License-Identifier: GPL-3.0-or-later
// What the links count as they work, and the last frames the TNC link sent and heard;
// owned by the station window, read by the web page.
#pragma once
#include <string>

#include "app/frame_ring.h"
#include "web/station_view.h"

class TWxData;

struct TStationCounters {
  TStationCounts Counts;  // all but LinesDropped, which the station's port counts
  TFrameRing Sent;
  TFrameRing Heard;

  // A frame the TNC link gave the TNC, or one it heard, at the station's minute.
  void NoteSent(const TWxData& wx, const std::string& text);
  void NoteHeard(const TWxData& wx, const std::string& text);
};
