// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// Plays the device end of a serial line and gives a test its own working directory and COM port
// paths. The constructor makes the line raw and the master non-blocking, so Send and Receive wait
// with poll. Ports are mapped through environment variables such as SKELVANE_COM1, which have to
// be set before the program looks them up.
TTestPty::TTestPty() {
  Master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0)
    throw std::runtime_error("cannot create a pseudo-terminal");
  SlavePath = ptsname(Master);
  Slave = open(SlavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (Slave < 0) throw std::runtime_error("cannot open the pseudo-terminal's device side");
  // A fresh pseudo-terminal is cooked: make both sides raw before any byte flows.
  termios t{};
  tcgetattr(Slave, &t);
  cfmakeraw(&t);
  tcsetattr(Slave, TCSANOW, &t);
  tcgetattr(Master, &t);
  cfmakeraw(&t);
  tcsetattr(Master, TCSANOW, &t);
  fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
}

TTestPty::~TTestPty() {
  ReleaseSlave();
  Hangup();
}

void TTestPty::Send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(Master, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else {
      // The line's buffer is full: wait up to a second for the program to read, then give up
      // rather than hang the test.
      pollfd p{Master, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) throw std::runtime_error("pseudo-terminal write stalled");
    }
  }
}

// On Linux the master reports the settings made on the slave side. Gives 0 when they cannot be
// read, as after Hangup, and -1 for a speed not listed.
int TTestPty::Speed() const {
  termios t{};
  if (tcgetattr(Master, &t) != 0) return 0;
  switch (cfgetospeed(&t)) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    default: return -1;
  }
}

std::string TTestPty::Receive(int timeoutMs) {
  std::string out;
  pollfd p{Master, POLLIN, 0};
  if (Master < 0 || poll(&p, 1, timeoutMs) <= 0) return out;
  char buf[4096];
  for (;;) {
    ssize_t n = read(Master, buf, sizeof buf);
    if (n <= 0) {
      // Give a writer in the middle of a burst a moment to finish.
      if (poll(&p, 1, 20) <= 0) break;
      continue;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

void TTestPty::Hangup() {
  if (Master >= 0) close(Master);
  // The -1 lets the destructor call this again without closing a descriptor number since reused.
  Master = -1;
}

void TTestPty::ReleaseSlave() {
  if (Slave >= 0) close(Slave);
  Slave = -1;
}

TScratchDir::TScratchDir() {
  OldCwd = std::filesystem::current_path().string();
  std::string tmpl = (std::filesystem::temp_directory_path() / "skelvane-test-XXXXXX").string();
  // mkdtemp writes the final name into tmpl.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a scratch directory");
  Dir = tmpl;
  std::filesystem::current_path(Dir);
}

TScratchDir::~TScratchDir() {
  std::error_code ec;
  // Leaves the directory before deleting it; the error codes keep the destructor from throwing.
  std::filesystem::current_path(OldCwd, ec);
  std::filesystem::remove_all(Dir, ec);
}

void MapAllComPortsAbsent() {
  for (int n = 1; n <= 4; ++n) MapComPort(n, "/nonexistent/skelvane-com" + std::to_string(n));
}

void MapComPort(int n, const std::string& path) {
  setenv(("SKELVANE_COM" + std::to_string(n)).c_str(), path.c_str(), 1);
}

std::vector<std::string> TScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void PointLink(const std::string& link, const std::string& target) {
  std::error_code ec;
  // create_symlink fails on an existing name, so the old link goes first.
  std::filesystem::remove(link, ec);
  std::filesystem::create_symlink(target, link);
}
