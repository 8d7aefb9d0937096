// SPDX-License-Identifier: GPL-3.0-or-later
// The station simulator's command line and its send loop.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class TSimDevice;

struct TStationOptions {
  std::string Device;      // write here instead of a new pseudo-terminal
  std::string LogFile;     // every record sent, one per line, without its line end
  bool ToStdout = false;   // write the lines to standard output
  int Baud = 2400;         // speed set on a given terminal device
  int IntervalMs = 1000;   // real time between records
  double Speed = 1;        // station time runs this many times faster than real time
  bool HasStart = false;   // start the station clock here instead of at the local time
  int StartDay = 0;
  int StartMinute = 0;
  bool Garbage = false;
  bool Split = false;
  bool CrLf = false;
  long FloodCrFrom = -1;   // from this record on (0-based), carriage returns as fast as the
                           // line takes them between the records; -1: none
  long Count = 0;          // stop after this many records; 0 runs until stopped
  bool Hold = false;       // after Count records keep the line open until stopped
  long JumpAt = -1;        // the clock jumps before this record (0-based)
  int JumpMinutes = -60;
  uint32_t Seed = 1;
  std::string RainScript;  // "N=COUNT,N=COUNT,...": from record N on the rain counter reads COUNT
};

extern const char kStationUsage[];

// Reads the arguments (without the program name); false with a message on a mistake.
bool ParseStationArgs(const std::vector<std::string>& args, TStationOptions& o, std::string& error);

// Sends records to the device until the count is reached or stop is set. Returns the
// number of records sent, or -1 when the log file cannot be written.
long RunStation(const TStationOptions& o, TSimDevice& device, const std::atomic<bool>& stop);

struct TRainPoint;
// "0=100,60=105": the steps of a scripted rain counter, records rising; false on a mistake.
bool ParseRainScript(const std::string& text, std::vector<TRainPoint>& out);
