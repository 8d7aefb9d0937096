// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/files.h"

#include <fstream>
#include <sstream>

// Reads a file whole through its stream buffer; the search of the process's memory map uses the
// same reader.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool Mapped(const std::string& name) { return ReadFile("/proc/self/maps").find(name) != std::string::npos; }
