#include "platform/dir_lock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TDirectoryLock::TDirectoryLock(const char* name) {
  Fd = ::open(name, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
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
