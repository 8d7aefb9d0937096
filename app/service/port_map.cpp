// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/service/port_map.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {
std::string VariableOf(int port) { return "SKELVANE_COM" + std::to_string(port); }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// "COM2 = /dev/ttyUSB0" gives 2 and the path; 0 for anything else.
int ParseLine(const std::string& line, std::string& path) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return 0;
  const std::string name = Trim(line.substr(0, eq));
  if (name.size() != 4 || std::toupper(name[0]) != 'C' || std::toupper(name[1]) != 'O' ||
      std::toupper(name[2]) != 'M' || name[3] < '1' || name[3] > '0' + ComPortCount)
    return 0;
  path = Trim(line.substr(eq + 1));
  return path.empty() ? 0 : name[3] - '0';
}
}  // namespace

TPortMap::TPortMap(std::string path) : File(std::move(path)) {
  for (int n = 1; n <= ComPortCount; ++n) Fixed[n - 1] = std::getenv(VariableOf(n).c_str()) != nullptr;
}

bool TPortMap::Reread() {
  if (File.empty()) return false;
  std::string mapped[ComPortCount];
  std::ifstream in(File);
  if (!in) {
    if (!Missing) std::fprintf(stderr, "skelvaned: cannot read the ports file %s; COM ports as mapped before\n", File.c_str());
    Missing = true;
    return false;
  }
  Missing = false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    std::string path;
    const int port = ParseLine(line, path);
    if (port == 0)
      std::fprintf(stderr, "skelvaned: %s:%d: not a COMn=/dev/... line, ignored: %s\n", File.c_str(), number, line.c_str());
    else
      mapped[port - 1] = path;
  }
  bool changed = false;
  for (int n = 1; n <= ComPortCount; ++n) {
    if (Fixed[n - 1]) continue;
    const std::string var = VariableOf(n);
    const char* now = std::getenv(var.c_str());
    if (mapped[n - 1].empty()) {
      if (now) {
        unsetenv(var.c_str());
        changed = true;
      }
    } else if (!now || mapped[n - 1] != now) {
      setenv(var.c_str(), mapped[n - 1].c_str(), 1);
      changed = true;
    }
  }
  return changed;
}
