// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text_line.h"

#include <cstring>

TTextLine::TTextLine(TWindow* parent, const char* title, const TD3WindowAttr& attr)
    : TD3Window(parent, title, attr) {}

TTextLine::~TTextLine() { DeleteObject(Font); }

void TTextLine::SetupWindow() {
  TD3Window::SetupWindow();
  TDCPtr dc = GetDC();
  if (!dc) return;
  TTextMetric tm = dc->GetTextMetrics();
  TLogFont lf;
  lf.Height = tm.Height * FontHeightEighths / EighthsPerHeight;  // positive: the cell height
  std::strncpy(lf.FaceName, "Arial", sizeof lf.FaceName - 1);
  Font = CreateFontIndirect(lf);
}

void TTextLine::SetText(const char* text) {
  // The last byte always stays a terminator, so 128 characters or more are cut to 127.
  std::memset(Text, 0, sizeof Text);
  if (text) std::strncpy(Text, text, sizeof Text - 1);
  Invalidate(true);
}

namespace {
// The longest prefix of text[0..len) whose width is at most limit, counted down from
// the whole; the whole is measured at least once. Also returns the measured height.
int FitPrefix(TDC& dc, const char* text, int len, int limit, int width, int& height) {
  int n = len;
  int extent = width;
  while (extent > limit && n >= 0) {  // n >= 0: a window too narrow for any text
    TSize s = dc.GetTextExtent(text, n);
    extent = s.cx;
    height = s.cy;
    n = n - 1;
  }
  return n + 1;
}
}  // namespace

void TTextLine::Paint(TDC& dc) {
  TD3Window::Paint(dc);
  const int len = static_cast<int>(std::strlen(Text));
  if (len == 0) return;
  dc.SetBkMode(TRANSPARENT);
  HGDIOBJ oldFont = Font ? dc.SelectObject(Font) : nullptr;
  const int w = Attr.W;
  const int h = Attr.H;
  int lineHeight = 0;
  const int room = w - 2 * MarginPx;
  int n = FitPrefix(dc, Text, len, room, w, lineHeight);
  dc.TextOut(MarginPx, FirstLineTopPx, Text, n);
  if (n < len && h > FirstLineTopPx + 2 * lineHeight + LineGapPx + BottomRoomPx) {
    int secondHeight = 0;
    int m = FitPrefix(dc, Text + n, len - n, room, w, secondHeight);
    dc.TextOut(MarginPx, FirstLineTopPx + lineHeight + LineGapPx, Text + n, m);
  }
  if (oldFont) dc.SelectObject(oldFont);
}
