// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dir_lock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TDirectoryLock::TDirectoryLock(const char* name) {
  Fd = ::open(name, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (Fd < 0 && (errno == EACCES || errno == EROFS)) {
    // A lock file this user cannot write (left by a run as root) locks as well: flock
    // needs no write access. The first error stands when there is no file at all.
    const int denied = errno;
    Fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (Fd < 0 && errno == ENOENT) errno = denied;
  }
  if (Fd < 0) {
    Error = errno;
    return;
  }
  if (::flock(Fd, LOCK_EX | LOCK_NB) == 0) {
    State = Held;
    return;
  }
  Error = errno;
  State = Error == EWOULDBLOCK ? HeldElsewhere : Unavailable;
  ::close(Fd);
  Fd = -1;
}

TDirectoryLock::~TDirectoryLock() {
  if (Fd >= 0) ::close(Fd);  // closing lets go of the lock
}
