// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes of the service: one line on standard error each, with the box's
// caption and text, and never a wait. A box stands as long as it keeps coming back
// within BoxStandMs of its last coming, and is not written again while it stands: a
// cause that raises it on every record is told once, not once a second.
#include "platform/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/service/poll_loop.h"

namespace {
unsigned gStandMs = 60 * 1000;

struct TStanding {
  std::string Caption;
  std::string Text;
  service::TClock::time_point Last;
};

std::vector<TStanding>& Standing() {
  static std::vector<TStanding> boxes;
  return boxes;
}

// Line ends within the text would split the box over several lines of the log.
std::string OneLine(const char* text) {
  std::string line = text ? text : "";
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return line;
}
}  // namespace

namespace service {
void SetBoxStandMs(unsigned ms) { gStandMs = ms; }
}  // namespace service

int MessageBox(TWindow*, const char* text, const char* caption, unsigned) {
  const auto now = service::TClock::now();
  const auto stand = std::chrono::milliseconds(gStandMs);
  auto& boxes = Standing();
  boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [&](const TStanding& b) { return now - b.Last >= stand; }),
              boxes.end());
  const std::string line = OneLine(text);
  const std::string title = OneLine(caption);
  for (auto& b : boxes)
    if (b.Text == line && b.Caption == title) {
      b.Last = now;
      return IDOK;
    }
  boxes.push_back({title, line, now});
  // Written: "skelvaned: Error: Wx station was not found!"
  std::fprintf(stderr, "%s: %s: %s\n", service::ProgramName(), title.c_str(), line.c_str());
  std::fflush(stderr);
  return IDOK;
}
