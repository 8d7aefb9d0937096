// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/harness.h"
#include "tests/support/files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#ifndef SKELVANE_BUILD_DIR
#error "SKELVANE_BUILD_DIR must name the build tree"
#endif

namespace {
void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

// Tests pred about every 50 ms against the steady clock, so a change of the wall clock cannot
// stretch or cut the wait. The last call after the deadline means pred runs at least once, even
// with a timeout of 0, and a condition met during the final sleep still counts. The time pred
// itself takes can carry the wait past timeoutMs.
bool WaitFor(int timeoutMs, const std::function<bool()>& pred) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    Sleep(50);
  }
  return pred();
}

// Xvfb picks a free display itself and writes its number on the given descriptor once
// it accepts connections; a socket file alone may be a stale one of a server that died.
TXvfb::TXvfb() {
  int fds[2];
  // Both ends close on exec, so the only descriptor of the pipe that Xvfb inherits is the
  // duplicate made for it below.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 1);
    dup2(devnull, 2);
    int out = dup(fds[1]);  // without close-on-exec, for Xvfb to write to
    const std::string fd = std::to_string(out);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // While the parent held this write end, the read below could not see end of file if Xvfb died
  // without printing a number.
  close(fds[1]);
  std::string number;
  // The 20 seconds apply to each byte, not to the whole number. The loop also ends at end of file
  // or at the newline: "99\n" gives display ":99".
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (pid > 0 && poll(&p, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // Pid is set only once a number has arrived, so Ok() also means that Display() can be used. A
  // server that stayed silent is killed and reaped here, because End() would not know of it.
  if (pid > 0 && !number.empty()) {
    Pid = pid;
    Name = ":" + number;
  } else if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

TXvfb::~TXvfb() { End(); }

void TXvfb::End() {
  if (Pid > 0) {
    kill(Pid, SIGTERM);
    waitpid(Pid, nullptr, 0);
    // Lets the destructor run after an explicit End() without signalling or waiting for a process
    // id that is no longer ours.
    Pid = -1;
  }
}

TChild::TChild(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const std::string& dir, const std::string& stdoutFile, const std::string& stderrFile) {
  P = fork();
  if (P == 0) {
    // The directory is changed before the output files are opened, so relative names for them are
    // taken within dir. Exit status 126 tells this failure from 127, a failed exec.
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    if (!stdoutFile.empty()) {
      int fd = open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) dup2(fd, 1);
    }
    if (!stderrFile.empty()) {
      int fd = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) dup2(fd, 2);
    }
    // The pointers refer to argv's own strings, which stay alive up to the exec. execv does not
    // search PATH, so argv[0] must be a path.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
}

TChild::~TChild() {
  if (Running()) Stop(SIGKILL, 2000);
}

// Also reaps the child. waitpid can collect an exit only once, so the result is kept in Status,
// where -1 means not collected yet; later calls answer from there.
bool TChild::Running() {
  if (P <= 0 || Status != -1) return false;
  int st = 0;
  pid_t r = waitpid(P, &st, WNOHANG);
  if (r == P) {
    // An exit with 3 gives 3; death by SIGKILL (9) gives 137, as a shell reports it.
    Status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return false;
  }
  return true;
}

int TChild::Wait(int timeoutMs) {
  WaitFor(timeoutMs, [&] { return !Running(); });
  return Running() ? -1 : Status;
}

int TChild::Stop(int sig, int timeoutMs) {
  // Once the child has been reaped its id may belong to another process, so the signal is sent
  // only while it runs. For a child that had already ended, Stop() just returns its status.
  if (Running()) kill(P, sig);
  return Wait(timeoutMs);
}

bool Screenshot(const std::string& display, TImage& image, const std::string& pngPath) {
  // The process id keeps test programs running side by side from overwriting each other's picture.
  std::string ppm = "/tmp/skelvane-shot-" + std::to_string(getpid()) + ".ppm";
  std::string cmd = "DISPLAY=" + display + " xwd -root -silent | convert xwd:- ppm:" + ppm;
  if (std::system(cmd.c_str()) != 0) return false;
  if (!pngPath.empty()) std::system(("convert " + ppm + " " + pngPath).c_str());
  std::ifstream f(ppm, std::ios::binary);
  // The header's tokens may be separated by comment lines ("# xwdump").
  auto token = [&f] {
    std::string t;
    while (f >> t && t[0] == '#') std::getline(f, t);
    return t;
  };
  std::string magic = token();
  image.Width = std::atoi(token().c_str());
  image.Height = std::atoi(token().c_str());
  int maxval = std::atoi(token().c_str());
  // Exactly one whitespace byte separates the header from the pixels; skipping more could swallow
  // pixel bytes that look like blanks.
  f.get();
  if (magic != "P6" || maxval != 255 || image.Width <= 0) return false;
  image.Rgb.resize(static_cast<size_t>(image.Width) * image.Height * 3);
  f.read(reinterpret_cast<char*>(image.Rgb.data()), static_cast<std::streamsize>(image.Rgb.size()));
  std::remove(ppm.c_str());
  return static_cast<size_t>(f.gcount()) == image.Rgb.size();
}

std::string ProgramPath() { return std::string(SKELVANE_BUILD_DIR) + "/skelvane"; }
std::string StationSimPath() { return std::string(SKELVANE_BUILD_DIR) + "/tools/skelvane-station-sim"; }
std::string TncSimPath() { return std::string(SKELVANE_BUILD_DIR) + "/tools/skelvane-tnc-sim"; }

TSimulator::TSimulator(const std::string& program, const std::vector<std::string>& args,
                       const std::string& dir, const std::map<std::string, std::string>& env) {
  // Tells apart several simulators started by one process, whose id is the same.
  static int serial = 0;
  Out = dir + "/sim-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".out";
  // A file of an earlier run whose process had the same id would be read before the
  // child empties it, and give that run's device.
  std::remove(Out.c_str());
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  Child = std::make_unique<TChild>(argv, env, dir, Out);
  // Waiting for the newline keeps a half-written device name from being taken. If none comes in 5
  // seconds, Path() stays empty and Unread() returns -1.
  WaitFor(5000, [&] {
    std::string s = ReadFile(Out);
    size_t nl = s.find('\n');
    if (nl == std::string::npos) return false;
    DevicePath = s.substr(0, nl);
    return true;
  });
  // O_NOCTTY keeps the line from becoming the test's controlling terminal, and close-on-exec keeps
  // it out of children started later. The descriptor is only queried, never read, since reading
  // would take bytes meant for the program.
  if (!DevicePath.empty()) Line = open(DevicePath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

TSimulator::~TSimulator() {
  Child.reset();
  if (Line >= 0) close(Line);
  std::remove(Out.c_str());
}

int TSimulator::Unread() const {
  int n = 0;
  if (Line < 0 || ioctl(Line, FIONREAD, &n) != 0) return -1;
  return n;
}

bool WaitTaken(const TSimulator& sim, const std::string& log, size_t records, int timeoutMs) {
  return WaitFor(timeoutMs, [&] {
    const std::string text = ReadFile(log);
    // Both conditions are needed: an empty line alone also holds before anything was sent. A line
    // that has hung up gives -1, not 0, so the wait then runs to its timeout.
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= records && sim.Unread() == 0;
  });
}

std::map<std::string, std::string> StationEnv(const std::string& display, const std::string& com1,
                                              const std::string& tz) {
  std::map<std::string, std::string> env{{"DISPLAY", display},
                                         {"SKELVANE_COM1", com1},
                                         {"SKELVANE_COM2", "/nonexistent/skelvane-com2"},
                                         {"SKELVANE_COM3", "/nonexistent/skelvane-com3"},
                                         {"SKELVANE_COM4", "/nonexistent/skelvane-com4"}};
  // Without this entry the program inherits the test's own TZ, as TChild only adds to the
  // environment.
  if (!tz.empty()) env["TZ"] = tz;
  return env;
}

std::string ZoneWhereNowIs(int hh, int mm) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  int offset = (hh * 60 + mm) - (utc.tm_hour * 60 + utc.tm_min);
  // % keeps the sign in C++, hence the second step into 0..1439; the next line then brings it to
  // -719..720. For 23:59 at 10:00 UTC: 1439 - 600 = 839, which becomes -601 and gives "SKV+10:01".
  // For 01:00 at 23:00 UTC: -1320 becomes 120 and gives "SKV-02:00".
  offset = ((offset % 1440) + 1440) % 1440;
  if (offset > 720) offset -= 1440;
  int a = offset < 0 ? -offset : offset;
  char tz[32];
  // POSIX zones count west as positive: UTC+2 is written "XXX-2".
  std::snprintf(tz, sizeof tz, "SKV%c%02d:%02d", offset >= 0 ? '-' : '+', a / 60, a % 60);
  return tz;
}

// x1 and y1 are excluded, so an empty rectangle never differs. Pixel() checks no bounds: the
// rectangle must lie within both images.
bool Changed(const TImage& a, const TImage& b, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return true;
  return false;
}

std::string OnDisplay(const std::string& display, const std::string& command) {
  std::string cmd = "DISPLAY=" + display + " " + command + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::vector<TShownWindow> ShownWindows(const std::string& display, const std::string& nameRegex) {
  std::vector<TShownWindow> out;
  // Depth 1 limits the search to direct children of the root window. The expression stands in
  // single quotes for the shell, so it must not contain one.
  std::istringstream ids(OnDisplay(display, "xdotool search --onlyvisible --maxdepth 1 --name '" + nameRegex + "'"));
  // xwininfo's lines, e.g. "  Absolute upper-left X:  5" and "  Override Redirect State: yes".
  const std::regex field("\\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height|Override Redirect State):\\s*(\\S+)");
  for (std::string id; ids >> id;) {
    TShownWindow w;
    w.Id = id;
    // A window that vanished since the search yields no lines here and is still listed, with its
    // position and size left at 0.
    std::istringstream info(OnDisplay(display, "xwininfo -id " + id));
    std::smatch m;
    for (std::string line; std::getline(info, line);) {
      if (!std::regex_match(line, m, field)) continue;
      // Width and Height are tested first; of the two remaining keys, the last letter tells X from
      // Y.
      const std::string key = m[1], value = m[2];
      if (key == "Override Redirect State")
        w.OverrideRedirect = value == "yes";
      else
        (key == "Width" ? w.Width : key == "Height" ? w.Height : key.back() == 'X' ? w.X : w.Y) = std::atoi(value.c_str());
    }
    out.push_back(w);
  }
  return out;
}
