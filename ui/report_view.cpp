// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/report_view.h"

#include <cstdio>
#include <sstream>

namespace {
constexpr int MarginPx = 6;  // inside the frame's bevels
constexpr TColor Paper = RGB(255, 255, 255);
}  // namespace

// The lambda changes the background before the base constructor copies it.
TReportView::TReportView(TWindow* parent, int16 x, int16 y, int16 w, int16 h)
    : TD3Window(parent, "Report", [&] {
        TD3WindowAttr a = FramedWindowAttr(x, y, w, h, "ReportView");
        a.Background = Paper;
        return a;
      }()) {
  TLogFont lf{};
  lf.Height = ReportCellPx;
  std::snprintf(lf.FaceName, sizeof lf.FaceName, "%s", ReportFace);
  Font = CreateFontIndirect(lf);
}

TReportView::~TReportView() { DeleteObject(Font); }

// Empty lines are kept, but a final newline adds none: "a\n\nb\n" gives three lines.
void TReportView::SetText(const std::string& text) {
  Lines_.clear();
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) Lines_.push_back(line);
  Invalidate();
}

void TReportView::Paint(TDC& dc) {
  TD3Window::Paint(dc);
  HGDIOBJ old = dc.SelectObject(Font);
  dc.SetBkMode(TRANSPARENT);
  // The height is that of the font just selected, so this must follow SelectObject.
  const int cell = dc.GetTextMetrics().Height;
  int y = MarginPx;
  for (const std::string& line : Lines_) {
    // Only whole lines are drawn. With a height of 100 and a cell of 16, lines start at 6, 22, 38,
    // 54 and 70; a sixth would end at 102, past 94.
    if (y + cell > Attr.H - MarginPx) break;
    dc.TextOut(MarginPx, y, line.data(), static_cast<int>(line.size()));
    y += cell;
  }
  dc.SelectObject(old);
}
