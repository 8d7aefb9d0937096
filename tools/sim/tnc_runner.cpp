// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/tnc_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "tools/sim/arg_reader.h"
#include "tools/sim/sim_device.h"
#include "tools/sim/stop_signal.h"

// Reads the TNC simulator's options and runs the loop that joins the device to the TNC. Each turn
// sends the flood traffic that is due, makes the one timed reset if its time has come, then reads
// a block, records it and feeds it to TTncMachine, unless the line is set to the wrong speed. What
// the machine returns is spread by one helper: replies to the device, notes to the log, frames to
// the monitor stream and file. The loop does all this in turn, so a slow step delays the others.
const char kTncUsage[] =
    "usage: skelvane-tnc-sim [options]\n"
    "A packet-radio TNC on a new pseudo-terminal (its path is printed on the first line\n"
    "of standard output) or on a given device. Frames it sends on the air are printed\n"
    "as monitor lines CALL>APRS,PATH:payload.\n"
    "  --device PATH      serve PATH instead of a new pseudo-terminal\n"
    "  --baud N           answer only while the line is set to N bits per second\n"
    "                     (default: at any speed)\n"
    "  --record FILE      write every byte received to FILE (raw)\n"
    "  --monitor FILE     append every frame sent on the air to FILE\n"
    "  --mycall CALL      the TNC's callsign (default N0CALL)\n"
    "  --unproto TEXT     destination and path (default \"APRS via WIDE2-2\")\n"
    "  --btext TEXT       beacon text (default a weather report with a position)\n"
    "  --caps             answer queries in capitals (\"MYCALL N0CALL\")\n"
    "  --no-echo          start with echo off\n"
    "  --flood LEN        send lines of LEN characters all the time, as a busy channel\n"
    "                     heard in monitor mode (answers go out between them)\n"
    "  --flood-rate N     at N bits per second, 10 bits a byte (default: the speed the\n"
    "                     line is set to; 0: as fast as the line takes them)\n"
    "  --reset-after MS   MS milliseconds after converse mode is first entered, reset\n"
    "                     once, as a glitch of its supply: factory settings (NOCALL,\n"
    "                     no path), its banner and prompt, command mode\n";

// Options take effect as they are read, so a repeated one overrides the earlier, and after a false
// return o holds the options read before the mistake.
bool ParseTncArgs(const std::vector<std::string>& args, TTncOptions& o, std::string& error) {
  TArgReader r(args);
  while (!r.Done()) {
    const std::string opt = r.Next();
    long n = 0;
    if (opt == "--device") {
      if (!r.Value(opt, o.Device, error)) return false;
    } else if (opt == "--baud") {
      if (!r.Int(opt, 0, 115200, n, error)) return false;
      unsigned speed = 0;
      // The speed code is thrown away; the call only tests that the number is a speed the line can
      // have. 0 skips the test because it stands for any speed.
      if (n != 0 && !BaudToSpeed(static_cast<int>(n), speed)) {
        error = "--baud: unsupported speed " + std::to_string(n);
        return false;
      }
      o.Baud = static_cast<int>(n);
    } else if (opt == "--record") {
      if (!r.Value(opt, o.RecordFile, error)) return false;
    } else if (opt == "--monitor") {
      if (!r.Value(opt, o.MonitorFile, error)) return false;
    } else if (opt == "--mycall") {
      if (!r.Value(opt, o.Settings.MyCall, error)) return false;
    } else if (opt == "--unproto") {
      if (!r.Value(opt, o.Settings.Unproto, error)) return false;
      // Refused here because the TTncMachine constructor would quietly turn a malformed path into
      // CQ. The text is kept as typed; the constructor normalizes it.
      if (NormalizeUnproto(o.Settings.Unproto).empty()) {
        error = "--unproto takes DEST or DEST via DIGI[,DIGI...]";
        return false;
      }
    } else if (opt == "--btext") {
      if (!r.Value(opt, o.Settings.BText, error)) return false;
    } else if (opt == "--caps") {
      o.Settings.Capitals = true;
    } else if (opt == "--no-echo") {
      o.Settings.Echo = false;
    } else if (opt == "--flood") {
      if (!r.Int(opt, 1, 65536, n, error)) return false;
      o.FloodLength = static_cast<size_t>(n);
    } else if (opt == "--flood-rate") {
      if (!r.Int(opt, 0, 4000000, n, error)) return false;
      o.FloodRate = static_cast<int>(n);
    } else if (opt == "--reset-after") {
      if (!r.Int(opt, 0, 86400000, n, error)) return false;
      o.ResetAfterMs = static_cast<int>(n);
    } else {
      error = "unknown option " + opt;
      return false;
    }
  }
  if (o.Settings.MyCall.empty()) {
    error = "--mycall must not be empty";
    return false;
  }
  return true;
}

namespace {

// An output file that is optional: an empty path opens nothing and counts as success, and Write
// then does nothing. Owns its descriptor and closes it at the end of the scope.
class TFile {
public:
  ~TFile() {
    if (Fd >= 0) close(Fd);
  }
  bool Open(const std::string& path, int flags, std::ostream& log) {
    if (path.empty()) return true;
    Fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    if (Fd < 0) log << "skelvane-tnc-sim: cannot open " << path << ": " << std::strerror(errno) << "\n";
    return Fd >= 0;
  }
  // Goes on after a partial write and retries one interrupted by a signal. On another failure the
  // rest of the bytes is dropped and serving continues.
  void Write(const std::string& bytes) {
    size_t done = 0;
    while (Fd >= 0 && done < bytes.size()) {
      ssize_t n = write(Fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }

private:
  int Fd = -1;
};

// Traffic on the line at a steady rate: whole lines, as many as the time since the
// last ones pays for. A line never runs ahead of its speed, so time not used (the
// line was full, the speed changed) is not made up in a burst.
class TFlood {
public:
  TFlood(const TTncOptions& o, TSimDevice& device) : O(o), Device(device), Last(std::chrono::steady_clock::now()) {}
  void Send() {
    if (O.FloodLength == 0) return;
    // A rate of 0 is a real choice (unpaced), so only a negative one falls back to the line's
    // speed, and to 9600 when the device reports none. The speed is asked for on each call, so a
    // change takes effect at once.
    const int rate = O.FloodRate >= 0 ? O.FloodRate : (Device.LineSpeed() > 0 ? Device.LineSpeed() : 9600);
    const auto now = std::chrono::steady_clock::now();
    const double line = static_cast<double>(O.FloodLength + 2);
    // Ten bits a byte: with FloodLength 98 a line costs 100 bytes, and at 1200 bit/s the credit
    // grows by 120 bytes a second, so a line is due about every 0.83 s. The cap of two lines is
    // what prevents a burst after a pause.
    Credit = std::min(Credit + std::chrono::duration<double>(now - Last).count() * rate / 10, 2 * line);
    Last = now;
    // At most 64 lines a call, so that an unpaced flood still returns to the loop and the host's
    // bytes get read.
    for (int i = 0; i < 64 && (rate == 0 || Credit >= line); ++i) {
      // A line the device does not take costs no credit and keeps its number for the next call.
      if (!Device.Write(FloodLine(Lines, O.FloodLength))) break;
      Credit -= line;
      ++Lines;
    }
  }

private:
  const TTncOptions& O;
  TSimDevice& Device;
  std::chrono::steady_clock::time_point Last;
  double Credit = 0;  // bytes the line could have carried and has not
  long Lines = 0;
};

}  // namespace

int RunTnc(const TTncOptions& o, TSimDevice& device, const std::atomic<bool>& stop, std::ostream& monitor,
           std::ostream& log) {
  TFile record, monitorFile;
  // The record starts empty on each run while the monitor file grows across runs. Open has already
  // logged the reason when this returns 1.
  if (!record.Open(o.RecordFile, O_TRUNC, log) || !monitorFile.Open(o.MonitorFile, O_APPEND, log)) return 1;
  TTncMachine tnc(o.Settings);
  TFlood flood(o, device);
  int ignoredAt = -1;
  char buf[4096];
  // Both streams are flushed each time, so that whoever follows them through a pipe sees an event
  // when it happens.
  auto emit = [&](const TTncOutput& out) {
    if (!out.ToHost.empty()) device.Write(out.ToHost);
    for (const std::string& note : out.Notes) log << note << "\n";
    log << std::flush;
    for (const std::string& line : out.OnAir) {
      monitorFile.Write(line + "\n");
      monitor << line << "\n";
    }
    monitor << std::flush;
  };
  // The one reset, counted from the first converse mode.
  bool resetDone = o.ResetAfterMs < 0;
  bool conversed = false;
  std::chrono::steady_clock::time_point conversedAt;
  while (!stop.load()) {
    flood.Send();
    // Checked on every turn, not only when bytes arrive, so the reset also comes on a silent line.
    // With ResetAfterMs negative resetDone starts out true and this never fires.
    if (!resetDone && conversed &&
        std::chrono::steady_clock::now() - conversedAt >= std::chrono::milliseconds(o.ResetAfterMs)) {
      resetDone = true;
      emit(tnc.Reset());
    }
    // The wait is shorter during a flood so that Send gets its turn often enough to keep the pace.
    int n = device.Read(buf, sizeof buf, o.FloodLength ? 5 : 100);
    if (n < 0) {
      // The far side hung up (only on a device we were given); wait for it to return.
      NapFor(100, stop);
      continue;
    }
    if (n == 0) continue;
    const std::string in(buf, static_cast<size_t>(n));
    // Recorded before the speed check, so the file also holds the bytes the TNC ignores.
    record.Write(in);
    // A TNC set to another speed hears only noise; the program's search over speeds
    // must find the one that answers.
    if (o.Baud != 0) {
      int speed = device.LineSpeed();
      if (speed != o.Baud) {
        // Logged once for each wrong speed in a row, not for every block; a block at the right
        // speed clears the memory, so the next mismatch is logged again.
        if (speed != ignoredAt) log << "ignoring bytes received at " << speed << " bit/s\n" << std::flush;
        ignoredAt = speed;
        continue;
      }
      ignoredAt = -1;
    }
    emit(tnc.Feed(in));
    // Looked at after the whole block, and only the first entry sets the time: leaving and
    // entering converse mode again does not restart the count.
    if (!conversed && tnc.Converse()) {
      conversed = true;
      conversedAt = std::chrono::steady_clock::now();
    }
  }
  return 0;
}
