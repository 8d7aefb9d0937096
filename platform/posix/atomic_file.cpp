// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"

namespace {
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string DirectoryOf(const std::string& name) {
  std::string::size_type slash = name.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
}

// The rename itself is durable only once the directory is on disk too.
void SyncDirectoryOf(const std::string& name) {
  int fd = ::open(DirectoryOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

constexpr mode_t OwnerOnlyMode = 0600;

// mkstemp makes its file 0600; a saved file gets what a plain create would give it.
mode_t CreateMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void SetError(int* error, int value) {
  if (error) *error = value;
}
}  // namespace

bool WriteFileAtomically(const char* name, const std::string& content, int* error, bool ownerOnly) {
  SetError(error, 0);
  if (!name || !*name) {
    SetError(error, EINVAL);
    return false;
  }
  // "SET26355.SKV.tmp-Ab12Cd": unique, and O_EXCL, so an existing name or link fails.
  std::string pattern = std::string(name) + ".tmp-XXXXXX";
  std::vector<char> tmp(pattern.begin(), pattern.end());
  tmp.push_back('\0');
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    SetError(error, errno);
    return false;
  }
  bool ok = ::fchmod(fd, ownerOnly ? OwnerOnlyMode : CreateMode()) == 0;
  ok = ok && WriteAll(fd, content.data(), content.size());
  ok = ok && ::fsync(fd) == 0;
  int failure = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && ::rename(tmp.data(), name) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    ::unlink(tmp.data());
    SetError(error, failure);
    return false;
  }
  SyncDirectoryOf(name);
  return true;
}

std::string KeepFileAside(const char* name, int* error) {
  SetError(error, 0);
  for (int n = 1; n < 1000; ++n) {
    std::string aside = std::string(name) + ".unreadable";
    if (n > 1) aside += "-" + std::to_string(n);
    // Never over another file that was put aside before.
    if (::renameat2(AT_FDCWD, name, AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
      SyncDirectoryOf(name);
      return aside;
    }
    if (errno != EEXIST) {
      SetError(error, errno);
      return "";
    }
  }
  SetError(error, EEXIST);
  return "";
}
