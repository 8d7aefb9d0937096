// SPDX-License-Identifier: GPL-3.0-or-later
// The TNC simulator's command line and its serve loop.
#pragma once
#include <atomic>
#include <ostream>
#include <string>
#include <vector>

#include "tools/sim/tnc_sim.h"

class TSimDevice;

struct TTncOptions {
  std::string Device;       // serve this device instead of a new pseudo-terminal
  int Baud = 0;             // answer only while the line runs at this speed; 0: any
  std::string RecordFile;   // every byte received, raw
  std::string MonitorFile;  // every frame sent on the air, appended, one per line
  TTncSettings Settings;
  size_t FloodLength = 0;   // send traffic lines of this length all the time; 0: none
  int FloodRate = -1;       // at this many bits per second; -1: the line's, 0: unpaced
  int ResetAfterMs = -1;    // reset once, this long after converse mode was first entered; -1: never
};

extern const char kTncUsage[];

bool ParseTncArgs(const std::vector<std::string>& args, TTncOptions& o, std::string& error);

// Serves the device until stop is set: answers in command mode, sends in converse
// mode. Monitor lines go to `monitor` as well; notes (mode changes, settings, bytes
// ignored at the wrong speed) to `log`. Returns 0, or 1 when a file cannot be opened.
int RunTnc(const TTncOptions& o, TSimDevice& device, const std::atomic<bool>& stop, std::ostream& monitor,
           std::ostream& log);
