// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/station_runner.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

#include "tools/sim/arg_reader.h"
#include "tools/sim/sim_device.h"
#include "tools/sim/station_feed.h"
#include "tools/sim/stop_signal.h"

// Turns the command line into TStationOptions and then plays the station from them.
// ParseStationArgs checks and stores the values; RunStation builds a TStationFeed from them, asks
// it for each record's lines and writes these to a device that the caller has already opened.
// Records follow a fixed timetable until the count is reached or stop is set. The rain script is
// kept as text in the options, so it is parsed once to check it and again to fill the feed's
// configuration.
const char kStationUsage[] =
    "usage: skelvane-station-sim [options]\n"
    "Sends weather-station data-logger lines to a new pseudo-terminal (its path is\n"
    "printed on the first line of standard output) or to a given device.\n"
    "  --device PATH        write to PATH instead of a new pseudo-terminal\n"
    "  --baud N             speed to set when PATH is a terminal (default 2400)\n"
    "  --stdout             write the lines to standard output, one per text line\n"
    "  --log FILE           write every record sent to FILE, one per line\n"
    "  --interval-ms N      real time between records (default 1000)\n"
    "  --speed N            station time runs N times faster than real time (default 1)\n"
    "  --start DAY:MINUTE   station clock at the start (DAY 0 = 1 January, MINUTE of the\n"
    "                       day 0..1439, or DAY:HH:MM); default: the computer's clock\n"
    "  --count N            stop after N records (default: run until SIGTERM/SIGINT)\n"
    "  --hold               after --count records keep the line open, silent, until\n"
    "                       SIGTERM/SIGINT (a station that stops sending, not unplugged)\n"
    "  --garbage            junk lines between the records\n"
    "  --split              write every line in 2 or 3 pieces with small pauses\n"
    "  --crlf               end lines with CR LF instead of CR\n"
    "  --flood-cr-from N    after record N (counted from 0), carriage returns between\n"
    "                       the records, as fast as the line takes them (a native USB\n"
    "                       chip ignores the baud rate)\n"
    "  --jump-at N          the station clock jumps before record N (counted from 0)\n"
    "  --jump-minutes M     by M minutes, negative sets it back (default -60)\n"
    "  --seed N             weather of another seed (default 1)\n"
    "  --rain N=C[,N=C...]  the rain counter reads C (hundredths of an inch) from record N\n"
    "                       on; a fall is a reset of the station (default: the model's)\n";

namespace {

// The number of parts picks the form, and both end as a minute of the day: 10:615 and 10:10:15
// each give day 10, minute 615. The options change only when the whole text is good.
bool ParseStart(const std::string& text, TStationOptions& o) {
  std::vector<std::string> parts;
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, ':')) parts.push_back(part);
  long day = 0, a = 0, b = 0;
  if (parts.size() == 2 && ParseLong(parts[0], 0, 365, day) && ParseLong(parts[1], 0, 1439, a)) {
    o.StartMinute = static_cast<int>(a);
  } else if (parts.size() == 3 && ParseLong(parts[0], 0, 365, day) && ParseLong(parts[1], 0, 23, a) &&
             ParseLong(parts[2], 0, 59, b)) {
    o.StartMinute = static_cast<int>(a * 60 + b);
  } else {
    return false;
  }
  o.StartDay = static_cast<int>(day);
  o.HasStart = true;
  return true;
}

// 2000 is a leap year, 1900 is not.
bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

// Values are stored as they are read, so after a failure the options may be partly filled. When an
// option is repeated, the last one counts.
bool ParseStationArgs(const std::vector<std::string>& args, TStationOptions& o, std::string& error) {
  TArgReader r(args);
  while (!r.Done()) {
    const std::string opt = r.Next();
    long n = 0;
    std::string text;
    if (opt == "--device") {
      if (!r.Value(opt, o.Device, error)) return false;
    } else if (opt == "--log") {
      if (!r.Value(opt, o.LogFile, error)) return false;
    } else if (opt == "--baud") {
      // This checks the range only; a rate missing from the table, such as 5000, is refused when
      // OpenPath finds a terminal.
      if (!r.Int(opt, 1, 115200, n, error)) return false;
      o.Baud = static_cast<int>(n);
    } else if (opt == "--stdout") {
      o.ToStdout = true;
    } else if (opt == "--interval-ms") {
      if (!r.Int(opt, 0, 3600000, n, error)) return false;
      o.IntervalMs = static_cast<int>(n);
    } else if (opt == "--speed") {
      // Speed 0 is allowed and makes the station clock stand still while records go on.
      if (!r.Real(opt, 0, 1e9, o.Speed, error)) return false;
    } else if (opt == "--start") {
      if (!r.Value(opt, text, error)) return false;
      if (!ParseStart(text, o)) {
        error = "--start takes DAY:MINUTE (0..365:0..1439) or DAY:HH:MM";
        return false;
      }
    } else if (opt == "--count") {
      if (!r.Int(opt, 0, 1000000000, o.Count, error)) return false;
    } else if (opt == "--hold") {
      o.Hold = true;
    } else if (opt == "--garbage") {
      o.Garbage = true;
    } else if (opt == "--split") {
      o.Split = true;
    } else if (opt == "--crlf") {
      o.CrLf = true;
    } else if (opt == "--flood-cr-from") {
      if (!r.Int(opt, 0, 1000000000, o.FloodCrFrom, error)) return false;
    } else if (opt == "--jump-at") {
      if (!r.Int(opt, 0, 1000000000, o.JumpAt, error)) return false;
    } else if (opt == "--jump-minutes") {
      // 527040 minutes are 366 days of 1440 minutes, so a jump spans at most one leap year either
      // way.
      if (!r.Int(opt, -527040, 527040, n, error)) return false;
      o.JumpMinutes = static_cast<int>(n);
    } else if (opt == "--rain") {
      std::vector<TRainPoint> steps;
      if (!r.Value(opt, o.RainScript, error)) return false;
      // The steps are dropped here; this call only finds a bad script before the run starts.
      if (!ParseRainScript(o.RainScript, steps)) {
        error = "--rain takes RECORD=COUNT pairs, records rising, e.g. 0=100,60=105";
        return false;
      }
    } else if (opt == "--seed") {
      // The upper limit is the largest uint32_t, so the cast below loses nothing.
      if (!r.Int(opt, 0, 4294967295L, n, error)) return false;
      o.Seed = static_cast<uint32_t>(n);
    } else {
      error = "unknown option " + opt;
      return false;
    }
  }
  // Tested after the loop, so the order of the two options does not matter.
  if (!o.Device.empty() && o.ToStdout) {
    error = "--device and --stdout exclude each other";
    return false;
  }
  return true;
}

// With 0=100,60=105 records 0 to 59 read 100 and later ones 105. Empty text is valid and gives no
// steps, which leaves the counter to the model. After a failure, out holds the steps before the
// bad one.
bool ParseRainScript(const std::string& text, std::vector<TRainPoint>& out) {
  out.clear();
  std::stringstream ss(text);
  for (std::string step; std::getline(ss, step, ',');) {
    const size_t eq = step.find('=');
    long record = 0, count = 0;
    if (eq == std::string::npos || !ParseLong(step.substr(0, eq), 0, 1000000000, record) ||
        !ParseLong(step.substr(eq + 1), 0, 65535, count))
      return false;
    // The feed lets the last step that has been reached win, so the records must rise; an equal
    // one is refused too.
    if (!out.empty() && record <= out.back().Record) return false;
    out.push_back({record, static_cast<int>(count)});
  }
  return true;
}

// Returns the number of records attempted, including those the line lost, or -1 when the log file
// cannot be opened; nothing has been sent then.
long RunStation(const TStationOptions& o, TSimDevice& device, const std::atomic<bool>& stop) {
  TStationFeedConfig c;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The year's length comes from the computer's clock even when --start gives the day.
  c.DaysInYear = LeapYear(local.tm_year + 1900) ? 366 : 365;
  if (o.HasStart) {
    // Day 365 exists only in a leap year; in a year of 365 days it wraps to day 0.
    c.StartDay = o.StartDay % c.DaysInYear;
    c.StartSecond = o.StartMinute * 60;
  } else {
    c.StartDay = local.tm_yday;
    c.StartSecond = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  }
  // An interval of 500 ms at speed 120 moves the station clock 60 seconds per record.
  c.SecondsPerRecord = o.IntervalMs / 1000.0 * o.Speed;
  c.Garbage = o.Garbage;
  c.CrLf = o.CrLf;
  c.JumpAt = o.JumpAt;
  c.JumpMinutes = o.JumpMinutes;
  c.Seed = o.Seed;
  ParseRainScript(o.RainScript, c.RainScript);
  TStationFeed feed(c);
  std::ofstream log;
  if (!o.LogFile.empty()) {
    // An earlier log of the same name is emptied.
    log.open(o.LogFile, std::ios::binary | std::ios::trunc);
    if (!log) return -1;
  }
  // Offered a block at a time, so that a record never waits long behind the flood and
  // is never dropped to make room for it.
  const std::string flood(256, '\r');
  // Cuts and pauses draw from a generator of their own, so --split does not change the feed's junk
  // lines for a given seed.
  std::mt19937 pieces(o.Seed ^ 0x5EEDu);
  std::uniform_int_distribution<int> pause(5, 40);

  // Records keep to a fixed schedule, so pauses inside split lines do not make the
  // station drift.
  const auto start = std::chrono::steady_clock::now();
  long sent = 0;
  while (!stop.load() && (o.Count == 0 || sent < o.Count)) {
    // Counted from the start, not from the last record: at 1000 ms, record 3 is due 3000 ms after
    // the start however long the writes took. A late run sends without waiting until it has caught
    // up.
    const auto due = start + std::chrono::milliseconds(static_cast<long long>(o.IntervalMs) * sent);
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
      if (left.count() <= 0 || stop.load()) break;
      // sent is the number of the record now waited for, so with N = 0 the flood starts while
      // record 1 is waited for, after record 0 has gone.
      const bool flooding = o.FloodCrFrom >= 0 && sent > o.FloodCrFrom;
      if (flooding && device.Offer(flood) == 0)
        NapFor(1, stop);  // the line is full: the program is reading what waits
      else if (!flooding)
        NapFor(static_cast<int>(left.count()), stop);
    }
    // A stop during the wait ends the run before the feed makes another record.
    if (stop.load()) break;
    bool whole = true;
    for (const std::string& line : feed.Next()) {
      // A line ending in CR alone would be overwritten on a screen, so standard output gets a LF
      // as well.
      const std::string shown = o.ToStdout ? line + (o.CrLf ? "" : "\n") : line;
      // Set afresh for each line, so a lost junk line does not keep the record after it out of the
      // log.
      whole = true;
      if (!o.Split) {
        whole = device.Write(shown);
        continue;
      }
      bool first = true;
      for (const std::string& piece : SplitLine(shown, pieces)) {
        if (!first) NapFor(pause(pieces), stop);
        first = false;
        // Write stands first so that the remaining pieces still go out after one was lost.
        whole = device.Write(piece) && whole;
      }
    }
    // The record is the last line; a record the line lost is not logged as sent.
    if (log.is_open() && whole) log << FormatRecord(feed.Last()) << '\n' << std::flush;
    // A lost record counts too; otherwise the timetable would fall behind the feed, which has
    // already moved on.
    ++sent;
  }
  while (o.Hold && !stop.load()) NapFor(200, stop);
  return sent;
}
