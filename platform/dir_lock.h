// SPDX-License-Identifier: GPL-3.0-or-later
// One program per directory: an exclusive lock on a file there, held while the lock
// object lives and let go by the system when the process ends, however it ends.
#pragma once

class TDirectoryLock {
public:
  enum TState {
    Held,           // this process holds the lock
    HeldElsewhere,  // another process holds it
    Unavailable,    // the lock file could not be opened (Error tells why)
  };
  // Opens (creating it when missing, never through a link; read-only when it cannot be
  // written) and locks the file.
  explicit TDirectoryLock(const char* name);
  ~TDirectoryLock();
  TDirectoryLock(const TDirectoryLock&) = delete;
  TDirectoryLock& operator=(const TDirectoryLock&) = delete;

  TState State = Unavailable;
  int Error = 0;  // errno value when Unavailable

private:
  int Fd = -1;
};
