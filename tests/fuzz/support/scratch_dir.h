// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz targets that touch files (day files, the profile, the log) run in a fresh
// folder of their own, never in the source tree or the build folder.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace scratch {
inline std::string& Path() {
  static std::string path;
  return path;
}
inline void Remove() {
  std::error_code ec;
  if (!Path().empty()) std::filesystem::remove_all(Path(), ec);
}
}  // namespace scratch

// Called from the first input, after libFuzzer has read its corpus folders.
inline void EnterScratchDir() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/skelvane-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
    std::perror("skelvane fuzz: scratch folder");
    std::abort();
  }
  scratch::Path() = pattern;
  std::atexit(scratch::Remove);
}
