// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end harness: an Xvfb display, child processes with their own environment,
// and screenshots read back as pixels.
#pragma once
#include "tests/support/files.h"
#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A private X server for one test.
class TXvfb {
public:
  TXvfb();
  ~TXvfb();
  const std::string& Display() const { return Name; }
  bool Ok() const { return Pid > 0; }
  // Ends the server now, as when the X session ends under the program.
  void End();

private:
  pid_t Pid = -1;
  std::string Name;
};

class TChild {
public:
  // Starts argv[0] with the current environment plus env, in dir.
  TChild(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
         const std::string& dir, const std::string& stdoutFile = "", const std::string& stderrFile = "");
  ~TChild();
  pid_t Pid() const { return P; }
  // Sends a signal; then waits up to timeoutMs for the exit. Returns the exit status,
  // 128+signal when killed by one, -1 when still running.
  int Stop(int sig, int timeoutMs = 10000);
  int Wait(int timeoutMs);
  bool Running();

private:
  pid_t P = -1;
  int Status = -1;
};

struct TImage {
  int Width = 0;
  int Height = 0;
  std::vector<unsigned char> Rgb;
  unsigned Pixel(int x, int y) const {  // 0xRRGGBB
    size_t i = (static_cast<size_t>(y) * Width + x) * 3;
    return (Rgb[i] << 16) | (Rgb[i + 1] << 8) | Rgb[i + 2];
  }
};

// True when any pixel of the rectangle differs between the two screenshots.
bool Changed(const TImage& a, const TImage& b, int x0, int y0, int x1, int y1);

// Takes a screenshot of the whole display; saves it as PNG too when pngPath is given.
bool Screenshot(const std::string& display, TImage& image, const std::string& pngPath = "");

// The built program and tools, from the build tree the tests were configured in.
std::string ProgramPath();
std::string StationSimPath();
std::string TncSimPath();

// A simulator started on a pseudo-terminal of its own; Path() is the device it
// printed as its first line, for the program to open.
class TSimulator {
public:
  TSimulator(const std::string& program, const std::vector<std::string>& args,
             const std::string& dir, const std::map<std::string, std::string>& env = {});
  ~TSimulator();
  TSimulator(const TSimulator&) = delete;
  TSimulator& operator=(const TSimulator&) = delete;
  const std::string& Path() const { return DevicePath; }
  TChild& Process() { return *Child; }
  // Bytes the simulator sent that the program has not yet read off the line; -1 when
  // that cannot be asked (no device, or the line has hung up).
  int Unread() const;

private:
  std::string Out;
  std::unique_ptr<TChild> Child;
  std::string DevicePath;
  // The test's own descriptor on the program's side of the line, opened before the
  // program's exclusive open, to ask how many bytes still wait there.
  int Line = -1;
};

// Waits until the simulator's log holds at least `records` lines and the program has
// read every byte of them off the line: they have reached the program.
bool WaitTaken(const TSimulator& sim, const std::string& log, size_t records, int timeoutMs);

// The program's environment: the display, COM1 on a simulator's device, COM2..COM4
// mapped to nothing, and a time zone when one is given.
std::map<std::string, std::string> StationEnv(const std::string& display, const std::string& com1,
                                              const std::string& tz = "");

// A time zone in which the local time is now hh:mm, so that the computer and the
// simulated station agree on a chosen moment of the day.
std::string ZoneWhereNowIs(int hh, int mm);

// Runs a shell command with the display set; its standard output.
std::string OnDisplay(const std::string& display, const std::string& command);

// A top-level window on the display, as the X server has it.
struct TShownWindow {
  std::string Id;
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool OverrideRedirect = false;  // a pulled-down menu, not a window of its own
  bool Overlaps(int x0, int y0, int x1, int y1) const {
    return X < x1 && x0 < X + Width && Y < y1 && y0 < Y + Height;
  }
};
// The viewable top-level windows whose name matches the regular expression ("" for
// every window, named or not).
std::vector<TShownWindow> ShownWindows(const std::string& display, const std::string& nameRegex);

// Waits until pred() holds or timeoutMs passes.
bool WaitFor(int timeoutMs, const std::function<bool()>& pred);
