// SPDX-License-Identifier: GPL-3.0-or-later
// Why a COM port that is there could not be used, told on standard error: the message
// boxes name no device and no cause, and the operator needs both to fix a permission,
// a wrong mapping or a second program on the line. One line per port, path and cause, e.g.
//   skelvane: COM1 (/dev/ttyUSB0): permission denied; is the user in the dialout group?
// The supervisor reopens ports while it searches, so a cause is told once until the
// port is working again.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/comm_device.h"

namespace {

std::array<std::string, kMaxComPorts + 1>& Told() {
  static std::array<std::string, kMaxComPorts + 1> told;
  return told;
}

bool InGroup(gid_t gid) {
  if (getegid() == gid) return true;
  int n = getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  n = getgroups(n, groups.data());
  for (int i = 0; i < n; ++i)
    if (groups[static_cast<size_t>(i)] == gid) return true;
  return false;
}

// The group that may use the device, when joining it is what would help; the user may
// already be listed in it and only lack a fresh login.
std::string GroupHint(const std::string& path) {
  struct stat st{};
  if (stat(path.c_str(), &st) != 0) return "";
  if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP) || InGroup(st.st_gid)) return "";
  const group* g = getgrgid(st.st_gid);
  if (!g || !g->gr_name) return "";
  std::string name = g->gr_name;
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && g->gr_mem) {
    for (char** m = g->gr_mem; *m; ++m)
      if (std::strcmp(*m, pw->pw_name) == 0)
        return "; the user is in the " + name + " group, but only from the next login on";
  }
  return "; is the user in the " + name + " group?";
}

}  // namespace

std::string OpenFailureReason(int err, const std::string& path) {
  switch (err) {
    case ENOENT: case ENOTDIR: case ENXIO: case ENODEV:
      return "";  // nothing there: an absent port is normal
    case EACCES: case EPERM:
      return "permission denied" + GroupHint(path);
    case EWOULDBLOCK:  // another program holds the device's lock
      return "in use by another program";
    case EBUSY:
      // The open itself refused: someone set the device's exclusive flag, and only root
      // may open it past that or clear it. On a pseudo-terminal the flag stays after its
      // holder has ended, until the program on the far side closes it.
      return "marked exclusive by another program, perhaps one that has ended; restart the "
             "program on its other side if nothing holds it";
    case ENOTTY:
      return "not a terminal device";
    case EIO:
      // What the machine's own /dev/ttySn says when no serial port is fitted behind it.
      return "input/output error; is there a serial port behind it?";
    default: {
      std::string text = std::strerror(err);
      if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
      return text;
    }
  }
}

void ReportPortProblem(int port, const std::string& path, const std::string& why) {
  if (port < 1 || port > kMaxComPorts || why.empty()) return;
  std::string line = "skelvane: COM" + std::to_string(port) + " (" + path + "): " + why + "\n";
  std::string& told = Told()[static_cast<size_t>(port)];
  if (told == line) return;
  told = line;
  // One write, so that the line is never split by other output.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void ClearPortProblem(int port) {
  if (port >= 1 && port <= kMaxComPorts) Told()[static_cast<size_t>(port)].clear();
}
