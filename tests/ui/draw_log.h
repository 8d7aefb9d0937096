// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a window's recorded drawing back as the lines and texts that appear.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

// A line as drawn: from the pen position to the end point, with the pen's colour and width.
struct TSeg {
  int x0, y0, x1, y1;
  TColor color;
  int width = 1;
  bool operator==(const TSeg&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TSeg& s) {
  return os << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ") colour " << std::hex
            << s.color << std::dec << " width " << s.width;
}

inline std::vector<TSeg> Segments(const std::vector<headless::TDrawCall>& log) {
  std::vector<TSeg> segs;
  int x = 0, y = 0;
  for (const auto& c : log) {
    if (c.Op == headless::TOp::MoveTo) {
      x = c.X;
      y = c.Y;
    } else if (c.Op == headless::TOp::LineTo) {
      segs.push_back({x, y, c.X, c.Y, c.Color, c.Width});
      x = c.X;
      y = c.Y;
    }
  }
  return segs;
}

struct TText {
  int x, y;
  std::string text;
  bool operator==(const TText&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TText& t) {
  return os << "\"" << t.text << "\" at (" << t.x << "," << t.y << ")";
}

inline std::vector<TText> Texts(const std::vector<headless::TDrawCall>& log) {
  std::vector<TText> out;
  for (const auto& c : log)
    if (c.Op == headless::TOp::TextOut) out.push_back({c.X, c.Y, c.Text});
  return out;
}
