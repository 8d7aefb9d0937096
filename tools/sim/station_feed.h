// SPDX-License-Identifier: GPL-3.0-or-later
// What the simulated station sends, record by record: its clock, its rain counter, and
// the faults a real line shows. No I/O here; the runner writes the lines out.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tools/sim/station_sim.h"

// A step of a scripted rain counter: from this record on it reads Count.
struct TRainPoint {
  long Record = 0;  // counted from 0
  int Count = 0;    // hundredths of an inch; a fall is a reset of the station
};

struct TStationFeedConfig {
  int StartDay = 0;        // station clock at the first record: day of the year
  int StartSecond = 0;     // and second of the day
  int DaysInYear = 365;
  double SecondsPerRecord = 1;  // station seconds between records (interval times speed)
  bool Garbage = false;    // junk lines between the records
  bool CrLf = false;       // end lines with CR LF instead of CR
  long JumpAt = -1;        // from this record on the clock is set off by JumpMinutes
  int JumpMinutes = 0;
  uint32_t Seed = 1;
  // In record order. Before its first step the counter is the model's.
  std::vector<TRainPoint> RainScript;
};

class TStationFeed {
public:
  explicit TStationFeed(const TStationFeedConfig& config);

  // The lines to send for the next record, each with its line end: perhaps junk, then
  // the record itself.
  std::vector<std::string> Next();
  // The readings of the record Next() returned last.
  const TStationSample& Last() const { return LastSample; }
  long Records() const { return Count; }

private:
  TStationFeedConfig Config;
  std::mt19937 Rng;
  long Count = 0;
  bool Started = false;
  int LastModelRain = 0;
  int RainCounter = 0;
  TStationSample LastSample;
};

// A line that the receiver must not take for a data-logger record, with no CR or LF in
// it: free text, "!!" lines of the wrong length, a line starting with one "!", or raw
// bytes with NULs and bytes above 127 that never start with "!".
std::string MakeGarbageLine(std::mt19937& rng);

// Cuts a line into 2 or 3 non-empty pieces (a line of one byte stays whole).
std::vector<std::string> SplitLine(const std::string& line, std::mt19937& rng);
