// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a terminal is some session's controlling terminal: a login on it (ssh, a
// console getty) would get the program's raw settings and its KISS frames. A path may
// come to name such a terminal after the device it named went away: a TNC program's
// link to its freed /dev/pts/N, whose number the next login gets.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/posix/comm_device.h"

namespace {

// The controlling terminal of a process from its /proc/<pid>/stat line, e.g.
//   1234 (bash) S 1200 1234 1234 34816 1234 4194560 ...
// where the seventh field, 34816, is the terminal 136:0 (/dev/pts/0) in the kernel's
// encoding: minor's low byte, the major, then minor's high bits. 0 for none.
dev_t ControllingTerminal(const std::string& stat) {
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  const char* p = stat.c_str() + close + 1;
  // State, parent, process group, session, then the terminal.
  for (int field = 0; field < 5; ++field) {
    while (*p == ' ') ++p;
    if (field == 4) break;
    while (*p && *p != ' ') ++p;
  }
  char* end = nullptr;
  const unsigned long nr = std::strtoul(p, &end, 10);
  if (end == p || nr == 0) return 0;
  return makedev((nr >> 8) & 0xFFF, (nr & 0xFF) | ((nr >> 12) & 0xFFF00));
}

}  // namespace

// The terminal number alone names a terminal of every devpts instance: a container's
// /dev/pts/0 has the same number as the machine's. A process whose descriptors can be
// seen holds ours only if one of them is on the very same device node; one whose
// descriptors cannot be seen (another user's) is taken to hold it, and one that has
// ended since its terminal was read holds nothing.
bool ProcessHoldsTerminal(const char* pid, const struct stat& ours) {
  const std::string dir = std::string("/proc/") + pid + "/fd";
  DIR* fds = opendir(dir.c_str());
  if (!fds) return errno != ENOENT;
  bool holds = false;
  for (const dirent* e; !holds && (e = readdir(fds)) != nullptr;) {
    if (e->d_name[0] == '.') continue;
    struct stat st {};
    holds = stat((dir + "/" + e->d_name).c_str(), &st) == 0 && st.st_dev == ours.st_dev && st.st_ino == ours.st_ino;
  }
  closedir(fds);
  return holds;
}

long SessionOnTerminal(int fd) {
  // The program's own terminal is its session's.
  if (const pid_t sid = tcgetsid(fd); sid > 0) return sid;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return 0;
  // Another session's shows only as the terminal of its processes.
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  long holder = 0;
  char buf[512];
  for (const dirent* e; holder == 0 && (e = readdir(proc)) != nullptr;) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    const std::string path = std::string("/proc/") + e->d_name + "/stat";
    std::FILE* f = std::fopen(path.c_str(), "re");
    if (!f) continue;  // it has ended meanwhile
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    if (ControllingTerminal(std::string(buf, n)) == st.st_rdev && ProcessHoldsTerminal(e->d_name, st))
      holder = std::strtol(e->d_name, nullptr, 10);
  }
  closedir(proc);
  return holder;
}
