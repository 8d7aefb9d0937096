// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/sim_device.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Drives one descriptor, Fd_, whatever stands behind it: the master of a new pseudo-terminal, an
// opened path or standard output. One of the three set-up methods has to run before bytes can
// flow. Slave is set only for a pseudo-terminal, and Write goes by it to know whether unread bytes
// can be thrown away. The rate table is searched both ways, by BaudToSpeed for setting a speed and
// by LineSpeed for reporting one.
struct TRate {
  int Baud;
  speed_t Speed;
};
constexpr TRate kRates[] = {{300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},
                            {4800, B4800},   {9600, B9600},   {19200, B19200}, {38400, B38400},
                            {57600, B57600}, {115200, B115200}};

// Speed 0 keeps the rate the terminal has; a descriptor without terminal settings is left as it
// is.
void MakeRaw(int fd, speed_t speed) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (speed != 0) cfsetspeed(&t, speed);
  tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

bool BaudToSpeed(int baud, unsigned& speed) {
  for (const TRate& r : kRates)
    if (r.Baud == baud) {
      speed = r.Speed;
      return true;
    }
  return false;
}

TSimDevice::~TSimDevice() {
  // Standard output is used but not owned, so it stays open.
  if (OwnsFd && Fd_ >= 0) close(Fd_);
  if (Slave >= 0) close(Slave);
}

bool TSimDevice::CreatePty(std::string& error) {
  int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0 || grantpt(m) != 0 || unlockpt(m) != 0 || ptsname(m) == nullptr) {
    error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
    if (m >= 0) close(m);
    return false;
  }
  DevicePath = ptsname(m);
  int s = open(DevicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (s < 0) {
    error = "cannot open " + DevicePath + ": " + std::strerror(errno);
    close(m);
    return false;
  }
  // A fresh pseudo-terminal is cooked (it would echo and translate CR): raw before any
  // byte flows.
  MakeRaw(s, 0);
  MakeRaw(m, 0);
  // With a blocking master, Write would hang on a full line instead of getting EAGAIN, and Offer
  // could not return at once.
  fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
  Fd_ = m;
  Slave = s;
  OwnsFd = true;
  return true;
}

bool TSimDevice::OpenPath(const std::string& path, int baud, std::string& error) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // For a target that cannot be opened for reading; data then goes to its end. Neither open
  // creates a missing file.
  if (fd < 0) fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_APPEND);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  if (isatty(fd)) {
    unsigned speed = 0;
    if (baud > 0 && !BaudToSpeed(baud, speed)) {
      error = "unsupported speed " + std::to_string(baud);
      close(fd);
      return false;
    }
    MakeRaw(fd, static_cast<speed_t>(speed));
  }
  Fd_ = fd;
  OwnsFd = true;
  DevicePath = path;
  return true;
}

void TSimDevice::UseStdout() {
  Fd_ = STDOUT_FILENO;
  OwnsFd = false;
  DevicePath.clear();
}

bool TSimDevice::Write(std::string_view bytes) {
  size_t done = 0;
  int stalls = 0;
  while (done < bytes.size()) {
    ssize_t n = write(Fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      stalls = 0;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;
    // No room: on our own pseudo-terminal nobody is reading.
    if (Slave >= 0) tcflush(Slave, TCIFLUSH);
    pollfd p{Fd_, POLLOUT, 0};
    // Five waits of 200 ms in a row without room, about a second, end the attempt; any progress
    // starts the count again.
    if (poll(&p, 1, 200) <= 0 && ++stalls >= 5) break;
  }
  return done == bytes.size();
}

// A full line and a failed write both give 0.
size_t TSimDevice::Offer(std::string_view bytes) {
  ssize_t n = write(Fd_, bytes.data(), bytes.size());
  return n > 0 ? static_cast<size_t>(n) : 0;
}

int TSimDevice::Read(char* buf, int size, int timeoutMs) {
  pollfd p{Fd_, POLLIN, 0};
  int r = poll(&p, 1, timeoutMs);
  if (r <= 0) return 0;
  // A hangup also ends the poll; the read then returns 0 or an error other than these two, which
  // becomes -1.
  ssize_t n = read(Fd_, buf, static_cast<size_t>(size));
  if (n > 0) return static_cast<int>(n);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  return -1;
}

int TSimDevice::LineSpeed() const {
  // On a pseudo-terminal the master reads back the settings the program made on the
  // device side.
  termios t{};
  if (Fd_ < 0 || tcgetattr(Fd_, &t) != 0) return 0;
  speed_t s = cfgetospeed(&t);
  for (const TRate& r : kRates)
    if (r.Speed == s) return r.Baud;
  return 0;
}
