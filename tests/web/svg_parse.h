// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an SVG picture of the web page back as the lines and texts of the draw log.
#pragma once
#include <regex>
#include <string>
#include <vector>

#include "tests/ui/draw_log.h"

inline TColor ParseColor(const std::string& hex) {
  const unsigned v = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
  return RGB(v >> 16, v >> 8, v);
}

// Every <line>, as the segment it draws.
inline std::vector<TSeg> SvgSegments(const std::string& svg) {
  static const std::regex line(
      R"re(<line x1="(-?\d+)" y1="(-?\d+)" x2="(-?\d+)" y2="(-?\d+)" stroke="#([0-9a-f]{6})" stroke-width="(\d+)")re");
  std::vector<TSeg> out;
  for (std::sregex_iterator m(svg.begin(), svg.end(), line), end; m != end; ++m)
    out.push_back({std::stoi((*m)[1]), std::stoi((*m)[2]), std::stoi((*m)[3]), std::stoi((*m)[4]),
                   ParseColor((*m)[5]), std::stoi((*m)[6])});
  return out;
}

// Every <text>, at the top of its cell (the SVG gives the baseline, 13/16 of the
// font's height lower).
inline std::vector<TText> SvgTexts(const std::string& svg) {
  static const std::regex text(R"re(<text x="(-?\d+)" y="(-?\d+)" font-size="(\d+)"[^>]*>([^<]*)</text>)re");
  std::vector<TText> out;
  for (std::sregex_iterator m(svg.begin(), svg.end(), text), end; m != end; ++m)
    out.push_back({std::stoi((*m)[1]), std::stoi((*m)[2]) - std::stoi((*m)[3]) * 13 / 16, (*m)[4]});
  return out;
}
