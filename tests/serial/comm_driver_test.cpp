// SPDX-License-Identifier: GPL-3.0-or-later
// The serial driver over real pseudo-terminals.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/eventloop.h"
#include "tests/serial/serial_test_util.h"

namespace {

using Driver = SerialTest;

int16 OpenConfigured(const char* def) {
  char name[5] = {def[0], def[1], def[2], def[3], 0};
  int16 id = OpenComm(name, CommQueueBytes, CommQueueBytes);
  if (id < 0) return id;
  TDCB dcb;
  if (BuildCommDCB(def, &dcb) != 0 || SetCommState(&dcb) != 0) {
    CloseComm(id);
    return -100;
  }
  return id;
}

TEST_F(Driver, AppliesSpeedAndFramingFromTheControlString) {
  struct Case {
    const char* Def;
    speed_t Speed;
    tcflag_t Size;
    bool Parity, TwoStops;
  };
  const Case cases[] = {
      {"COM1:1200,n,8,1", B1200, CS8, false, false},
      {"COM1:9600,n,8,1", B9600, CS8, false, false},
      {"COM1:19200,n,8,2", B19200, CS8, false, true},
      {"COM1:2400", B2400, CS8, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Def);
    TTestPty pty;
    MapComPort(1, pty.Path());
    int16 id = OpenConfigured(c.Def);
    ASSERT_EQ(id, 0);
    // The master side shows the settings of the device side.
    termios t{};
    ASSERT_EQ(tcgetattr(pty.MasterFd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), c.Speed);
    EXPECT_EQ(cfgetispeed(&t), c.Speed);
    EXPECT_EQ(t.c_cflag & CSIZE, c.Size);
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.Parity);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.TwoStops);
    EXPECT_TRUE(t.c_cflag & CREAD);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(t.c_iflag & (IXON | ICRNL | ISTRIP));
    EXPECT_FALSE(t.c_oflag & OPOST);
    EXPECT_EQ(t.c_cc[VMIN], 1);
    EXPECT_EQ(t.c_cc[VTIME], 0);
    CloseComm(id);
  }
}

TEST_F(Driver, RefusesBadControlStrings) {
  TDCB dcb;
  EXPECT_EQ(BuildCommDCB("COM2:2400,n,8,1", &dcb), 0);
  EXPECT_EQ(dcb.Id, 1);
  EXPECT_EQ(dcb.BaudRate, 2400u);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, 0);
  EXPECT_EQ(dcb.StopBits, 0);

  const char* refused[] = {"",           "COM2",           "COM0:2400,n,8,1", "COM10:2400,n,8,1",
                           "LPT1:2400",  "COM2:0,n,8,1",   "COM2:24x0,n,8,1", "COM2:,n,8,1",
                           "COM2:2400,x,8,1", "COM2:2400,n,9,1", "COM2:2400,n,4,1", "COM2:2400,n,8,3",
                           "COM2:2400,n,8,1,1", "COM2:99999999999,n,8,1"};
  for (const char* def : refused) {
    SCOPED_TRACE(def);
    TDCB before;
    before.BaudRate = 1234;
    TDCB d = before;
    EXPECT_NE(BuildCommDCB(def, &d), 0);
    EXPECT_EQ(d.BaudRate, 1234u);  // left alone
  }
  EXPECT_NE(BuildCommDCB(nullptr, &dcb), 0);
}

TEST_F(Driver, RefusesSettingsTheDeviceCannotTake) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  int16 id = OpenComm("COM1", CommQueueBytes, CommQueueBytes);
  ASSERT_EQ(id, 0);
  TDCB dcb;
  TStderrCapture err;
  ASSERT_EQ(BuildCommDCB("COM1:12345,n,8,1", &dcb), 0);
  EXPECT_NE(SetCommState(&dcb), 0);
  EXPECT_EQ(err.Text(), "");  // no such speed: the caller's fault, not the device's
  // A pseudo-terminal forces 8 bits without parity: the driver sees it was not taken.
  ASSERT_EQ(BuildCommDCB("COM1:2400,e,7,1", &dcb), 0);
  EXPECT_NE(SetCommState(&dcb), 0);
  EXPECT_EQ(err.Text(), Line(1, pty.Path(), "does not take 2400 bits per second, 7E1"));
  ASSERT_EQ(BuildCommDCB("COM2:2400,n,8,1", &dcb), 0);
  EXPECT_NE(SetCommState(&dcb), 0);  // COM2 is not open
  CloseComm(id);
}

TEST_F(Driver, OpensExclusivelyAndReleasesOnClose) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  int16 id = OpenComm("COM1", CommQueueBytes, CommQueueBytes);
  ASSERT_EQ(id, 0);
  EXPECT_LT(OpenComm("COM1", CommQueueBytes, CommQueueBytes), 0);
  // The lock keeps the second open out, not the exclusive flag: on a pseudo-terminal
  // the flag would outlive the descriptor.
  int excl = 0;
  ASSERT_EQ(ioctl(pty.SlaveFd(), TIOCGEXCL, &excl), 0);
  EXPECT_EQ(excl, 0);
  EXPECT_EQ(CloseComm(id), 0);
  ASSERT_EQ(ioctl(pty.SlaveFd(), TIOCGEXCL, &excl), 0);
  EXPECT_EQ(excl, 0);
  id = OpenComm("COM1", CommQueueBytes, CommQueueBytes);
  EXPECT_EQ(id, 0);
  CloseComm(id);
  EXPECT_LT(CloseComm(id), 0);
}

TEST_F(Driver, PortHeldByAnotherProgramIsAbsent) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  {
    TPortHolder holder("COM1");
    ASSERT_TRUE(holder.Holding);
    EXPECT_LT(OpenComm("COM1", CommQueueBytes, CommQueueBytes), 0);
  }
  {
    // A program that only locks the device, without the exclusive flag.
    int fd = open(pty.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_LT(OpenComm("COM1", CommQueueBytes, CommQueueBytes), 0);
    close(fd);
  }
  int16 id = OpenComm("COM1", CommQueueBytes, CommQueueBytes);
  EXPECT_EQ(id, 0);
  CloseComm(id);
}

// Opens COM1 in a process of its own, as the user given (-1: ours); whether it opened.
bool OpensAs(uid_t uid) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (uid != static_cast<uid_t>(-1) && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(2);
    _exit(OpenComm("COM1", CommQueueBytes, CommQueueBytes) >= 0 ? 0 : 1);
  }
  int status = -1;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A holder killed with the port open (SIGKILL, the watchdog's abort) leaves it to the
// next program at once, whoever runs that: only the holder's lock said "in use", and it
// died with it. An exclusive flag that no lock backs is stale and is cleared.
TEST_F(Driver, APortAKilledHolderLeftOpensAtOnce) {
  constexpr uid_t Ours = static_cast<uid_t>(-1);
  constexpr uid_t Nobody = 65534;  // a user with no privilege, as the service's own
  const struct {
    const char* What;
    bool Killed;  // a holder opened the port and was killed; else a flag was set by hand
    uid_t Opener;
  } cases[] = {
      {"killed holder, reopened by an ordinary user", true, Nobody},
      {"killed holder, reopened by us", true, Ours},
      {"a flag some program set and left", false, Ours},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.Opener == Nobody && geteuid() != 0) continue;  // we are an ordinary user already
    TTestPty pty;  // its far side lives on, as a socat bridge's does
    MapComPort(1, pty.Path());
    ASSERT_EQ(chmod(pty.Path().c_str(), 0666), 0);
    if (c.Killed) {
      int ready[2];
      ASSERT_EQ(pipe(ready), 0);
      const pid_t holder = fork();
      if (holder == 0) {
        const char ok = OpenComm("COM1", CommQueueBytes, CommQueueBytes) >= 0 ? 1 : 0;
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
      }
      char ok = 0;
      ASSERT_EQ(read(ready[0], &ok, 1), 1);
      close(ready[0]);
      close(ready[1]);
      ASSERT_EQ(ok, 1);
      EXPECT_FALSE(OpensAs(c.Opener)) << "opened while the holder lives";
      kill(holder, SIGKILL);
      waitpid(holder, nullptr, 0);
    } else {
      ASSERT_EQ(ioctl(pty.SlaveFd(), TIOCEXCL), 0);
    }
    EXPECT_TRUE(OpensAs(c.Opener));
    if (c.Opener == Ours) {
      const int16 id = OpenComm("COM1", CommQueueBytes, CommQueueBytes);
      EXPECT_EQ(id, 0);
      int excl = 1;
      ASSERT_EQ(ioctl(pty.SlaveFd(), TIOCGEXCL, &excl), 0);
      EXPECT_EQ(excl, 0) << "the stale flag stayed";
      CloseComm(id);
    }
  }
}

TEST_F(Driver, PathsThatAreNoTerminalAreAbsent) {
  TScratchDir dir;
  std::ofstream("plain.txt") << "not a terminal\n";
  const std::string paths[] = {"/nonexistent/skelvane-com", "/dev/null", dir.Path() + "/plain.txt", ""};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    MapComPort(1, path);
    EXPECT_EQ(OpenComm("COM1", CommQueueBytes, CommQueueBytes), IE_OPEN);
  }
  EXPECT_EQ(OpenComm("COM0", CommQueueBytes, CommQueueBytes), IE_OPEN);
  EXPECT_EQ(OpenComm("COM1:", CommQueueBytes, CommQueueBytes), IE_OPEN);
  EXPECT_EQ(OpenComm(nullptr, CommQueueBytes, CommQueueBytes), IE_OPEN);
}

TEST_F(Driver, HigherPortsMapThroughTheirOwnVariable) {
  TTestPty pty;
  MapComPort(7, pty.Path());
  int16 id = OpenComm("COM7", CommQueueBytes, CommQueueBytes);
  EXPECT_EQ(id, 6);
  CloseComm(id);
  unsetenv("SKELVANE_COM7");
}

TEST_F(Driver, ReceiveQueueKeepsTheFirstBytesAndLatchesOverflow) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  int16 id = OpenComm("COM1", CommQueueBytes, CommQueueBytes);
  ASSERT_EQ(id, 0);
  std::string data;
  for (int i = 0; i < CommQueueBytes + 2048; ++i) data += static_cast<char>('a' + i % 26);
  Deliver(pty, data);
  TComStat st;
  // The overflow shows once the reader has reached the place where bytes were lost.
  EXPECT_EQ(GetCommError(id, &st), 0);
  EXPECT_EQ(st.InQueue, CommQueueBytes);
  std::string got(CommQueueBytes, 0);
  EXPECT_EQ(ReadComm(id, got.data(), 100), 100);
  EXPECT_EQ(GetCommError(id, &st), 0);
  Deliver(pty, "after");  // queued behind the gap, never read across it
  EXPECT_EQ(ReadComm(id, got.data() + 100, 9000), CommQueueBytes - 100);
  EXPECT_EQ(got, data.substr(0, CommQueueBytes));
  EXPECT_EQ(GetCommError(id, &st), CE_RXOVER);
  EXPECT_EQ(GetCommError(id, &st), 0);  // cleared by the read
  std::string after(5, 0);
  EXPECT_EQ(ReadComm(id, after.data(), 10), 5);
  EXPECT_EQ(after, "after");
  EXPECT_EQ(ReadComm(id, got.data(), 10), 0);

  Deliver(pty, "abc");
  EXPECT_EQ(FlushComm(id, 1), 0);
  EXPECT_EQ(GetCommError(id, &st), 0);
  EXPECT_EQ(st.InQueue, 0);
  CloseComm(id);
}

TEST_F(Driver, NotifiesOnceTheThresholdIsReached) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  TNotifyWindow w;
  int16 id = OpenComm("COM1", CommQueueBytes, CommQueueBytes);
  ASSERT_EQ(id, 0);
  ASSERT_TRUE(EnableCommNotification(id, w.Handle, 42, -1));

  Deliver(pty, std::string(41, 'x'));
  headless::Pump(0);
  EXPECT_TRUE(w.Calls.empty());
  Deliver(pty, "y");
  ASSERT_EQ(w.Calls.size(), 1u);
  EXPECT_EQ(w.Calls[0].first, id);
  EXPECT_EQ(w.Calls[0].second & CN_RECEIVE, CN_RECEIVE);

  // Re-armed after the handler ran, even though it read nothing.
  Deliver(pty, "z");
  EXPECT_EQ(w.Calls.size(), 2u);

  // A handler that drains the queue: the next notification needs 42 bytes again.
  char buf[128];
  w.OnNotify = [&] { ReadComm(id, buf, sizeof buf); };
  Deliver(pty, "z");
  EXPECT_EQ(w.Calls.size(), 3u);
  Deliver(pty, std::string(41, 'x'));
  EXPECT_EQ(w.Calls.size(), 3u);
  Deliver(pty, "y");
  EXPECT_EQ(w.Calls.size(), 4u);
  CloseComm(id);
}

// A device that sends as fast as it is read: the handler of one notification that reads
// until nothing is left gets a queue's worth of bytes, however long the flood lasts, and
// the next notification takes the rest, after the loop has had its turn.
TEST_F(Driver, ANotificationTakesAQueuesWorthOfAFlood) {
  constexpr size_t FloodBytes = 4 * 1024 * 1024;
  TTestPty pty;
  MapComPort(1, pty.Path());
  TNotifyWindow w;
  const int16 id = OpenConfigured("COM1:9600,n,8,1");
  ASSERT_EQ(id, 0);
  ASSERT_TRUE(EnableCommNotification(id, w.Handle, 42, -1));
  std::vector<size_t> taken;  // by each notification
  w.OnNotify = [&] {
    char buf[1024];
    size_t total = 0;
    for (int n; (n = ReadComm(id, buf, sizeof buf)) > 0;) total += static_cast<size_t>(n);
    taken.push_back(total);
  };
  std::atomic<bool> done{false};
  std::thread flood([&] {
    const std::string block(4096, 'x');
    for (size_t sent = 0; sent < FloodBytes;) {
      const ssize_t n = write(pty.MasterFd(), block.data(), block.size());
      if (n > 0) sent += static_cast<size_t>(n);
    }
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((!done || taken.size() < 2) && std::chrono::steady_clock::now() < deadline) headless::Pump(10);
  flood.join();
  ASSERT_FALSE(taken.empty());
  EXPECT_GT(taken[0], 0u);
  EXPECT_LE(taken[0], CommQueueBytes) << "one notification read on with the flood";
  EXPECT_GE(taken.size(), 2u) << "what was left was not announced again";
  CloseComm(id);
}

TEST_F(Driver, NotificationForAWindowThatHasGoneIsDropped) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  auto w = std::make_unique<TNotifyWindow>();
  int16 id = OpenComm("COM1", CommQueueBytes, CommQueueBytes);
  ASSERT_TRUE(EnableCommNotification(id, w->Handle, 1, -1));
  w.reset();
  auto later = std::make_unique<TNotifyWindow>();  // a new window never gets the old handle
  Deliver(pty, "abc");
  EXPECT_TRUE(later->Calls.empty());
  // Closing the device with a notification still pending drops it too.
  ASSERT_TRUE(EnableCommNotification(id, later->Handle, 1, -1));
  pty.Send("d");
  while (UnreadOnLine(pty) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  char c;
  ReadComm(id, &c, 0);  // takes the byte in and posts the notification
  CloseComm(id);
  headless::Pump(0);
  EXPECT_TRUE(later->Calls.empty());
}

TEST_F(Driver, HangupIsReportedOnceAndStopsTheWatch) {
  TTestPty pty;
  TTestPty idle;
  MapComPort(1, pty.Path());
  MapComPort(2, idle.Path());
  TNotifyWindow w;
  int16 id = OpenComm("COM1", CommQueueBytes, CommQueueBytes);
  int16 other = OpenComm("COM2", CommQueueBytes, CommQueueBytes);
  ASSERT_EQ(id, 0);
  ASSERT_EQ(other, 1);
  ASSERT_TRUE(EnableCommNotification(id, w.Handle, 1, -1));

  pty.Hangup();
  headless::Pump(0);
  // One notice, so that the owner reads and learns of the hangup.
  using TCall = std::pair<int16, uint16>;
  EXPECT_EQ(w.Calls, (std::vector<TCall>{{id, CN_RECEIVE}}));
  // Only the idle port is watched now, so the loop really waits.
  auto start = std::chrono::steady_clock::now();
  headless::Pump(150);
  headless::Pump(150);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_EQ(w.Calls.size(), 1u);

  // The failure comes from the read, once; the error bits stay clear so that the
  // channel's next read reaches it.
  TComStat st;
  EXPECT_EQ(GetCommError(id, &st), 0);
  char buf[16];
  EXPECT_LT(ReadComm(id, buf, sizeof buf), 0);
  EXPECT_EQ(ReadComm(id, buf, sizeof buf), 0);
  EXPECT_EQ(ReadComm(id, buf, sizeof buf), 0);
  EXPECT_EQ(GetCommError(id, &st), 0);
  headless::Pump(0);
  EXPECT_EQ(w.Calls.size(), 1u) << "no further notices once the failure was read";
  EXPECT_LT(WriteComm(id, "x", 1), 0);
  EXPECT_EQ(CloseComm(id), 0);
  EXPECT_EQ(CloseComm(other), 0);
}

// What came before the hangup is read before the failure: the last records of a
// station that was unplugged are kept.
TEST_F(Driver, BytesThatCameBeforeAHangupAreReadBeforeItsFailure) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  TNotifyWindow w;
  int16 id = OpenComm("COM1", CommQueueBytes, CommQueueBytes);
  ASSERT_EQ(id, 0);
  ASSERT_TRUE(EnableCommNotification(id, w.Handle, 64, -1));
  pty.Send("last record\r");
  while (UnreadOnLine(pty) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  headless::Pump(0);  // taken into the queue: fewer bytes than the threshold, no notice yet
  EXPECT_TRUE(w.Calls.empty());
  EXPECT_EQ(UnreadOnLine(pty), 0);
  pty.Hangup();
  headless::Pump(0);
  EXPECT_FALSE(w.Calls.empty()) << "the hangup is announced though fewer bytes than the threshold wait";
  std::string got;
  char buf[4];
  int n = 0;
  while ((n = ReadComm(id, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  EXPECT_EQ(got, "last record\r");
  EXPECT_LT(n, 0);
  EXPECT_EQ(ReadComm(id, buf, sizeof buf), 0);
  EXPECT_EQ(CloseComm(id), 0);
}

TEST_F(Driver, WorksWithoutAnEventLoop) {
  TEventLoop* loop = GetEventLoop();
  SetEventLoop(nullptr);
  TTestPty pty;
  MapComPort(1, pty.Path());
  TNotifyWindow w;
  int16 id = OpenConfigured("COM1:9600,n,8,1");
  ASSERT_EQ(id, 0);
  EXPECT_FALSE(EnableCommNotification(id, w.Handle, 1, -1));
  pty.Send("hello");
  while (UnreadOnLine(pty) < 5) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  char buf[16] = {};
  EXPECT_EQ(ReadComm(id, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "hello");
  EXPECT_EQ(WriteComm(id, "ECHO\r", 5), 5);
  EXPECT_EQ(pty.Receive(), "ECHO\r");
  CloseComm(id);
  SetEventLoop(loop);
}

// A device that stops taking bytes (its output stopped) fills the transmit queue: a
// write is then taken whole or not at all, so the line never carries a cut frame.
TEST_F(Driver, AWriteIsTakenWholeOrNotAtAll) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  int16 id = OpenConfigured("COM1:9600,n,8,1");
  ASSERT_EQ(id, 0);
  ASSERT_EQ(tcflow(pty.SlaveFd(), TCOOFF), 0);
  const std::string frame(700, 'f');
  std::string accepted;
  int refused = 0;
  for (int i = 0; i < 200 && refused < 3; ++i) {
    const std::string bytes = frame.substr(0, 300 + static_cast<size_t>(i * 37) % 400) + "|";
    const int n = WriteComm(id, bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(n == 0 || n == static_cast<int>(bytes.size())) << n << " of " << bytes.size();
    if (n == 0) ++refused;
    accepted += bytes.substr(0, static_cast<size_t>(n));
  }
  EXPECT_EQ(refused, 3);  // the queue did fill
  ASSERT_EQ(tcflow(pty.SlaveFd(), TCOON), 0);
  std::string got;
  for (int i = 0; i < 200 && got.size() < accepted.size(); ++i) {
    headless::Pump(0);
    got += pty.Receive(20);
  }
  EXPECT_EQ(got.size(), accepted.size());
  EXPECT_TRUE(got == accepted);
  CloseComm(id);
}

}  // namespace
