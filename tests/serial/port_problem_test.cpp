// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator is told on standard error about a COM port that is there but
// cannot be used, over real pseudo-terminals and files.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/posix/comm_device.h"
#include "serial/comm_port.h"
#include "serial/port_mask.h"
#include "tests/serial/serial_test_util.h"

namespace {

class PortProblem : public SerialTest {
protected:
  TScratchDir Dir;  // fresh paths, so no line is held back as told by another test
  std::string In(const char* name) { return Dir.Path() + "/" + name; }
};

TEST_F(PortProblem, ADeviceThatIsThereButUnusableIsNamedWithItsCause) {
  TTestPty held, locked;
  MapComPort(3, held.Path());
  TPortHolder holder("COM3");
  ASSERT_TRUE(holder.Holding);
  int locker = open(locked.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(locker, 0);
  ASSERT_EQ(flock(locker, LOCK_EX | LOCK_NB), 0);
  std::ofstream(In("plain-file")) << "not a serial line\n";
  std::filesystem::create_directory(In("a-directory"));
  std::filesystem::create_symlink(In("unplugged-adapter"), In("by-id-link"));

  struct Case {
    std::string Path;
    std::string Why;  // empty: nothing is told
  };
  const Case cases[] = {
      {held.Path(), "in use by another program"},
      {locked.Path(), "in use by another program"},
      {In("plain-file"), "not a terminal device"},
      {In("a-directory"), "is a directory"},
      {In("missing"), ""},
      {In("by-id-link"), ""},  // a by-id link whose adapter is unplugged
      {"/nonexistent/dir/ttyUSB0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    MapComPort(3, c.Path);
    TStderrCapture err;
    EXPECT_EQ(OpenComm("COM3", CommQueueBytes, CommQueueBytes), IE_OPEN);
    EXPECT_EQ(err.Text(), c.Why.empty() ? "" : Line(3, c.Path, c.Why));
  }
  close(locker);
  // The port itself stays silent towards the operator's screen: absent, no box.
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(PortProblem, APortWithoutPermissionSaysSo) {
  TTestPty pty;
  ASSERT_EQ(chmod(pty.Path().c_str(), 0), 0);
  MapComPort(2, pty.Path());
  TStderrCapture err;
  // Root opens a device whatever its mode: the probe runs as nobody then.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(99);
    _exit(TPortMask(1, 4).Mask);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "cannot drop root's rights here";
  EXPECT_EQ(WEXITSTATUS(status), 0);  // the port is absent
  EXPECT_EQ(err.Text(), Line(2, pty.Path(), "permission denied"));
}

TEST_F(PortProblem, PermissionHintNamesTheGroupThatMayUseTheDevice) {
  // A device readable and writable by a group this process is not in.
  std::string path = In("ttyUSB0");
  std::ofstream(path) << "";
  const group* other = nullptr;
  setgrent();
  while (const group* g = getgrent()) {
    gid_t gid = g->gr_gid;
    bool mine = gid == getegid();
    std::vector<gid_t> groups(64);
    int n = getgroups(static_cast<int>(groups.size()), groups.data());
    for (int i = 0; i < n; ++i) mine = mine || groups[static_cast<size_t>(i)] == gid;
    if (!mine && chown(path.c_str(), static_cast<uid_t>(-1), gid) == 0) {
      other = g;
      break;
    }
  }
  if (!other) {
    endgrent();
    GTEST_SKIP() << "no group this process may give a file to and is not in";
  }
  std::string name = other->gr_name;
  endgrent();
  ASSERT_EQ(chmod(path.c_str(), 0660), 0);
  EXPECT_EQ(OpenFailureReason(EACCES, path), "permission denied; is the user in the " + name + " group?");
  // Group members have no use for the hint; nor does a group without access.
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(OpenFailureReason(EACCES, path), "permission denied");
}

TEST_F(PortProblem, ACauseIsToldOnceUntilThePortWorksAgain) {
  TTestPty pty;
  std::string file = In("not-a-tty");
  std::ofstream(file) << "x";
  TStderrCapture err;
  MapComPort(1, file);
  // The probe at start and the supervisor's reopens try the same port again and again.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TPortMask(1, 4).Mask, 0);
  EXPECT_EQ(err.Text(), Line(1, file, "not a terminal device"));

  // Another path or cause is a new line.
  {
    MapComPort(1, pty.Path());
    TPortHolder holder("COM1");
    ASSERT_TRUE(holder.Holding);
    EXPECT_EQ(TPortMask(1, 4).Mask, 0);
    EXPECT_EQ(TPortMask(1, 4).Mask, 0);
  }
  std::string told = Line(1, file, "not a terminal device") + Line(1, pty.Path(), "in use by another program");
  EXPECT_EQ(err.Text(), told);

  // Working again: the same cause later is told afresh.
  {
    TNotifyWindow w;
    TCommPort port(1024, 1, 2400, &w, &w.Boxes);
    ASSERT_EQ(port.DeviceId, 0);
  }
  MapComPort(1, file);
  EXPECT_EQ(TPortMask(1, 4).Mask, 0);
  EXPECT_EQ(err.Text(), told + Line(1, file, "not a terminal device"));
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

// A path that has come to name a login's terminal (a TNC program's link to its freed
// pseudo-terminal, now an ssh login's) is never taken; the terminal is usable again
// once the session has ended. A path reopened onto a device of another kind is refused.
TEST_F(PortProblem, ALoginsTerminalIsNeverTakenNorADeviceOfAnotherKind) {
  TTestPty login, other;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t shell = fork();
  if (shell == 0) {
    // The login: a session of its own with the terminal as its controlling one.
    if (setsid() < 0 || ioctl(login.SlaveFd(), TIOCSCTTY, 0) != 0) _exit(1);
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  char x = 0;
  ASSERT_EQ(read(ready[0], &x, 1), 1);
  close(ready[0]);
  close(ready[1]);
  // COM3 opens, and nothing is said.
  const auto opensQuietly = [] {
    TStderrCapture err;
    const int16 id = OpenComm("COM3", CommQueueBytes, CommQueueBytes);
    EXPECT_EQ(id, 2);
    CloseComm(id);
    EXPECT_EQ(err.Text(), "");
  };
  const std::string link = In("kisstnc");
  std::filesystem::create_symlink(login.Path(), link);
  MapComPort(3, link);
  {
    TStderrCapture err;
    EXPECT_EQ(OpenComm("COM3", CommQueueBytes, CommQueueBytes), IE_OPEN);
    EXPECT_EQ(err.Text(), Line(3, link, "is the terminal of a login session (process " + std::to_string(shell) +
                                            "), not a TNC or station; it is not used"));
  }
  kill(shell, SIGKILL);
  waitpid(shell, nullptr, 0);
  opensQuietly();
  // The link names another pseudo-terminal (the TNC program started again): taken. Then
  // a device of another kind, the terminal multiplexer: not the device it named.
  std::filesystem::remove(link);
  std::filesystem::create_symlink(other.Path(), link);
  opensQuietly();
  std::filesystem::remove(link);
  std::filesystem::create_symlink("/dev/ptmx", link);
  struct stat was {}, now {};
  ASSERT_EQ(stat(other.Path().c_str(), &was), 0);
  ASSERT_EQ(stat("/dev/ptmx", &now), 0);
  const auto name = [](dev_t d) { return std::to_string(major(d)) + ":" + std::to_string(minor(d)); };
  TStderrCapture err;
  EXPECT_EQ(OpenComm("COM3", CommQueueBytes, CommQueueBytes), IE_OPEN);
  EXPECT_EQ(err.Text(), Line(3, link, "is another kind of device than before (" + name(now.st_rdev) + ", was " +
                                          name(was.st_rdev) + "); it is not used"));
}

// A login on the same terminal number of another devpts instance (a container's, a
// chroot's own /dev/pts) is not a login on ours: our terminal is taken.
TEST_F(PortProblem, ALoginOnAnotherInstancesTerminalOfTheSameNumberIsNotOurs) {
  if (geteuid() != 0) GTEST_SKIP() << "a devpts instance of its own needs root";
  constexpr int NoNamespaceHere = 2;  // the child's exit status
  TTestPty ours;
  const int number = std::stoi(ours.Path().substr(ours.Path().rfind('/') + 1));
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  char dir[] = "/tmp/skelvane-devpts-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const pid_t shell = fork();
  if (shell == 0) {
    // The container: its own mount namespace and devpts, numbered from 0, and a login
    // on the terminal that has our number there. It holds nothing of ours.
    close(ours.SlaveFd());
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("devpts", dir, "devpts", 0, "newinstance,ptmxmode=0666") != 0)
      _exit(NoNamespaceHere);
    const std::string ptmx = std::string(dir) + "/ptmx";
    int master = -1;
    for (int n = -1; n != number;) {
      master = open(ptmx.c_str(), O_RDWR | O_NOCTTY);
      if (master < 0 || ioctl(master, TIOCGPTN, &n) != 0 || n > number) _exit(1);
    }
    int unlock = 0;
    ioctl(master, TIOCSPTLCK, &unlock);
    const int slave = ioctl(master, TIOCGPTPEER, O_RDWR | O_NOCTTY);
    if (slave < 0 || setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) _exit(1);
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  close(ready[1]);  // a child that ends without a word ends the read
  char x = 0;
  const bool started = read(ready[0], &x, 1) == 1;
  close(ready[0]);
  if (started) {
    MapComPort(3, ours.Path());
    TStderrCapture err;
    const int16 id = OpenComm("COM3", CommQueueBytes, CommQueueBytes);
    EXPECT_EQ(id, 2);
    CloseComm(id);
    EXPECT_EQ(err.Text(), "");
  }
  kill(shell, SIGKILL);
  int status = 0;
  waitpid(shell, &status, 0);
  rmdir(dir);
  // In a chroot the root is no mount point, and its propagation cannot be made private.
  if (!started && WIFEXITED(status) && WEXITSTATUS(status) == NoNamespaceHere)
    GTEST_SKIP() << "no devpts instance of its own can be mounted here (a chroot?)";
  ASSERT_TRUE(started) << "the container's login could not be made (status " << status << ")";
}

}  // namespace
