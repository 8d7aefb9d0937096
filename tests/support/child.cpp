// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/child.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace {
// Takes the limits and the user in the child; false when one cannot be had.
bool Confine(const TChildOptions& options) {
  if (options.MoreMemoryBytes > 0) {
    // The first figure of statm: the address space now, in pages.
    size_t pages = 0;
    if (!(std::ifstream("/proc/self/statm") >> pages)) return false;
    const rlim_t cap = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + options.MoreMemoryBytes;
    const rlimit limit{cap, cap};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return false;
  }
  // The groups first: once the user is dropped they can no longer be changed.
  if (options.AsOtherUser && ::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(OtherUserId) != 0 || ::setuid(OtherUserId) != 0))
    return false;
  if (options.Seconds > 0) ::alarm(options.Seconds);
  return true;
}
}  // namespace

int RunInChild(const std::function<int()>& body, const TChildOptions& options) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (!Confine(options)) ::_exit(ChildNotStarted);
    // Nothing may leave the child: a test program that went on there would run the
    // rest of the tests a second time.
    try {
      ::_exit(body() & 0xFF);
    } catch (...) {
      std::abort();
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
