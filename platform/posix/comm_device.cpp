// SPDX-License-Identifier: GPL-3.0-or-later
// One serial device over termios: exclusive open, raw settings, non-blocking
// reception into the driver's own queue, non-blocking transmission from its own queue.
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/eventloop.h"
#include "platform/posix/comm_device.h"
#include "platform/posix/comm_speeds.h"
#include "platform/window.h"

namespace {

// The device numbers of the pseudo-terminals' slave sides (/dev/pts/N).
constexpr unsigned FirstPtySlaveMajor = 136;
constexpr unsigned PtySlaveMajors = 8;

// A pseudo-terminal keeps its exclusive flag for as long as its other side is open,
// long after the program that set it has gone: a killed holder would leave it unusable
// for every later open but root's. A real device's flag goes with its last descriptor.
bool FlagOutlivesHolder(int fd) {
  struct stat st{};
  if (fstat(fd, &st) != 0) return true;
  const unsigned devMajor = major(st.st_rdev);
  return devMajor >= FirstPtySlaveMajor && devMajor < FirstPtySlaveMajor + PtySlaveMajors;
}

bool ReadCounts(int fd, TFrameCounts& counts) {
  serial_icounter_struct ic{};
  if (ioctl(fd, TIOCGICOUNT, &ic) != 0) return false;
  counts.Frame = ic.frame;
  counts.Parity = ic.parity;
  counts.Overrun = ic.overrun + ic.buf_overrun;
  return true;
}

// The line is gone (adapter unplugged, far side of a pseudo-terminal closed): stop
// watching at once, or a level-triggered loop spins on POLLHUP for ever.
void MarkHungUp(TCommDevice& dev) {
  if (dev.HungUp) return;
  dev.HungUp = true;
  // Reported by the owner's read once it has taken what came before the hangup (the
  // last records of a station unplugged), not through the error bits, so that the
  // owner's read tells the operator.
  dev.ReadFailPending = true;
  dev.Tx.Clear();
  dev.PriorityPending = false;
  if (TEventLoop* loop = GetEventLoop()) {
    if (dev.WatchingRead) loop->UnwatchFd(dev.Fd, EV_READ);
    if (dev.WatchingWrite) loop->UnwatchFd(dev.Fd, EV_WRITE);
  }
  dev.WatchingRead = false;
  dev.WatchingWrite = false;
}

tcflag_t SizeFlag(uint8 bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

void OnReadable(const std::weak_ptr<TCommDevice>& weak) {
  TCommDevicePtr dev = weak.lock();
  if (!dev || dev->Closed) return;
  bool added = DrainInput(*dev);
  if (!dev->HungUp && !added) {
    // Woken without data: a hangup that read() did not report still shows in poll.
    pollfd p{dev->Fd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) MarkHungUp(*dev);
  }
  if (added || dev->HungUp) MaybeNotify(dev);
}

void OnWritable(const std::weak_ptr<TCommDevice>& weak) {
  TCommDevicePtr dev = weak.lock();
  if (!dev || dev->Closed) return;
  FlushOutput(*dev);
  UpdateWatches(dev);
}

}  // namespace

TCommDevicePtr OpenDevice(const std::string& path, size_t rxSize, size_t txSize, std::string& why) {
  why.clear();
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = OpenFailureReason(errno, path);
    return nullptr;
  }
  if (!isatty(fd)) {
    why = OpenFailureReason(ENOTTY, path);
    close(fd);
    return nullptr;
  }
  // Only the flock says whether another program holds the device: it dies with its
  // holder, however that ends.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    why = OpenFailureReason(EWOULDBLOCK, path);
    close(fd);
    return nullptr;
  }
  // Never a login's terminal, which the raw settings and the frames would take over.
  if (const long session = SessionOnTerminal(fd); session != 0) {
    why = "is the terminal of a login session (process " + std::to_string(session) +
          "), not a TNC or station; it is not used";
    flock(fd, LOCK_UN);
    close(fd);
    return nullptr;
  }
  // Whoever set an exclusive flag the open got past (root's open ignores it) holds no
  // lock: the flag is stale, left by a holder that was killed.
  int excl = 0;
  if (ioctl(fd, TIOCGEXCL, &excl) == 0 && excl != 0) ioctl(fd, TIOCNXCL);
  // The flag keeps programs that take no lock away from the line, where it cannot
  // outlive us.
  if (!FlagOutlivesHolder(fd)) ioctl(fd, TIOCEXCL);

  auto dev = std::make_shared<TCommDevice>(rxSize, txSize);
  dev->Fd = fd;
  dev->Path = path;
  struct stat st {};
  if (fstat(fd, &st) == 0) dev->DeviceNumber = st.st_rdev;
  dev->TxLimit = txSize;
  dev->HasCounts = ReadCounts(fd, dev->Counts);
  return dev;
}

void CloseDevice(TCommDevice& dev) {
  if (dev.Closed) return;
  if (TEventLoop* loop = GetEventLoop()) {
    if (dev.WatchingRead) loop->UnwatchFd(dev.Fd, EV_READ);
    if (dev.WatchingWrite) loop->UnwatchFd(dev.Fd, EV_WRITE);
  }
  dev.WatchingRead = false;
  dev.WatchingWrite = false;
  ioctl(dev.Fd, TIOCNXCL);
  flock(dev.Fd, LOCK_UN);
  close(dev.Fd);
  dev.Fd = -1;
  dev.Closed = true;
}

int ApplySettings(TCommDevice& dev, const TDCB& dcb, std::string& why) {
  why.clear();
  speed_t speed;
  if (!SpeedCode(dcb.BaudRate, speed) || dcb.ByteSize < 5 || dcb.ByteSize > 8 ||
      dcb.Parity > 2 || (dcb.StopBits != 0 && dcb.StopBits != 2))
    return IE_DEFAULT;
  if (dev.HungUp) {
    why = "the line has hung up";
    return kCommFailed;
  }

  termios t{};
  if (tcgetattr(dev.Fd, &t) != 0) {
    why = OpenFailureReason(errno, dev.Path);
    return kCommFailed;
  }
  cfmakeraw(&t);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= SizeFlag(dcb.ByteSize) | CREAD | CLOCAL;
  if (dcb.Parity != 0) t.c_cflag |= PARENB | (dcb.Parity == 1 ? PARODD : 0);
  if (dcb.StopBits == 2) t.c_cflag |= CSTOPB;
  // With O_NONBLOCK: no data is EAGAIN, and only a hangup reads 0.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  if (tcsetattr(dev.Fd, TCSANOW, &t) != 0) {
    why = "cannot take its line settings: " + OpenFailureReason(errno, dev.Path);
    return kCommFailed;
  }

  // tcsetattr succeeds when any part was taken; check that all of it was.
  termios back{};
  const tcflag_t framing = CSIZE | PARENB | PARODD | CSTOPB;
  if (tcgetattr(dev.Fd, &back) != 0 || cfgetospeed(&back) != speed ||
      (back.c_cflag & framing) != (t.c_cflag & framing)) {
    const char parity[] = {'N', 'O', 'E'};
    why = "does not take " + std::to_string(dcb.BaudRate) + " bits per second, " +
          std::to_string(dcb.ByteSize) + parity[dcb.Parity] + (dcb.StopBits == 2 ? "2" : "1");
    return kCommFailed;
  }
  return 0;
}

bool DrainInput(TCommDevice& dev, size_t most) {
  if (dev.Closed || dev.HungUp) return false;
  bool added = false;
  uint8 buf[4096];
  size_t total = 0;
  while (total < most) {
    ssize_t n = read(dev.Fd, buf, std::min(sizeof buf, most - total));
    if (n > 0) {
      total += static_cast<size_t>(n);
      if (dev.Receive(buf, static_cast<size_t>(n)) > 0) added = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    MarkHungUp(dev);  // read 0 (hangup) or EIO
    return false;
  }
  return added;
}

bool DrainForRead(TCommDevice& dev) {
  if (!GetEventLoop()) return DrainInput(dev);
  const size_t room = std::min(dev.Rx.Free(), dev.NoticeLeft);
  return room > 0 && DrainInput(dev, room);
}

void FlushOutput(TCommDevice& dev) {
  while (!dev.Closed && !dev.HungUp && !dev.Tx.Empty()) {
    const uint8* data = nullptr;
    size_t len = dev.Tx.Peek(data);
    ssize_t n = write(dev.Fd, data, len);
    if (n > 0) {
      dev.Tx.Pop(static_cast<size_t>(n));
      dev.PriorityPending = false;  // the front byte went first
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) break;
    MarkHungUp(dev);
  }
}

void UpdateWatches(const TCommDevicePtr& dev) {
  TEventLoop* loop = GetEventLoop();
  if (!loop || dev->Closed || dev->HungUp) return;
  std::weak_ptr<TCommDevice> weak = dev;
  if (!dev->WatchingRead) {
    loop->WatchFd(dev->Fd, EV_READ, [weak] { OnReadable(weak); });
    dev->WatchingRead = true;
  }
  bool wantWrite = !dev->Tx.Empty();
  if (wantWrite && !dev->WatchingWrite) {
    loop->WatchFd(dev->Fd, EV_WRITE, [weak] { OnWritable(weak); });
    dev->WatchingWrite = true;
  } else if (!wantWrite && dev->WatchingWrite) {
    loop->UnwatchFd(dev->Fd, EV_WRITE);
    dev->WatchingWrite = false;
  }
}

void CollectLineErrors(TCommDevice& dev) {
  if (!dev.HasCounts || dev.Closed || dev.HungUp) return;
  TFrameCounts now;
  if (!ReadCounts(dev.Fd, now)) return;
  if (now.Frame != dev.Counts.Frame) dev.Errors |= CE_FRAME;
  if (now.Parity != dev.Counts.Parity) dev.Errors |= CE_RXPARITY;
  if (now.Overrun != dev.Counts.Overrun) dev.Errors |= CE_OVERRUN;
  dev.Counts = now;
}

void DiscardDeviceQueue(TCommDevice& dev, bool input) {
  if (dev.Closed || dev.HungUp) return;
  tcflush(dev.Fd, input ? TCIFLUSH : TCOFLUSH);
}

void MaybeNotify(const TCommDevicePtr& dev) {
  TEventLoop* loop = GetEventLoop();
  // A hangup not yet read is announced whatever the threshold, so that the owner
  // reads, learns of it and can tell the operator; once read, the line stays silent.
  const bool hangup = dev->HungUp && dev->ReadFailPending && !dev->HangupAnnounced;
  if (!loop || dev->Closed || dev->NotifyPending || dev->NotifyWindow == 0 ||
      dev->RxThreshold <= 0 ||
      (!hangup && dev->Rx.Size() < static_cast<size_t>(dev->RxThreshold)))
    return;
  dev->NotifyPending = true;
  if (dev->HungUp) dev->HangupAnnounced = true;
  std::weak_ptr<TCommDevice> weak = dev;
  loop->Post([weak] {
    TCommDevicePtr d = weak.lock();
    if (!d) return;
    // Held across the handler: it may close the device or destroy its window.
    const uint64_t taken = d->RxTaken;
    if (!d->Closed) {
      d->NoticeLeft = CommBytesPerNotice;
      if (TWindow* w = WindowFromHandle(d->NotifyWindow)) w->EvCommNotify(d->Id, CN_RECEIVE);
      d->NoticeLeft = NoNoticeBudget;
    }
    // Re-armed only now: a nested loop inside the handler must not stack up more.
    d->NotifyPending = false;
    // The owner read but stopped short (on bytes it threw away): what still waits is
    // announced again, so it need not wait for the next bytes to arrive.
    if (!d->Closed && d->RxTaken != taken) MaybeNotify(d);
  });
}
