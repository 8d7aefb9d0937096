// SPDX-License-Identifier: GPL-3.0-or-later
// Splits received bytes into lines the way the program's serial channel does: at CR,
// with every LF dropped. Bytes after the last CR are no line yet.
#pragma once
#include <string>
#include <vector>

inline std::vector<std::string> ChannelLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : bytes) {
    if (c == '\n') continue;
    if (c == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return lines;
}
