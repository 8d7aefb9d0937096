// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/file.h"

TFileInfo FileInfo(const char* name) {
  TFileInfo info;
  struct stat st {};
  if (::lstat(name, &st) != 0) return info;
  info.Exists = true;
  if (::stat(name, &st) == 0 && S_ISREG(st.st_mode)) {
    info.Regular = true;
    info.Size = static_cast<long long>(st.st_size);
  }
  return info;
}

std::string CurrentDirectory() {
  // getcwd with a null buffer allocates exactly what the path needs, however long.
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) return {};
  std::string dir = cwd;
  std::free(cwd);
  return dir;
}
