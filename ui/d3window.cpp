// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/d3window.h"

#include <cstring>

// Draws a bevelled frame from an attribute record that the constructor reads once, keeping no
// pointer into it. Construction reduces the edge flags to what fits and turns the two colours into
// pens; painting and the separator then work from those flags and pens and the size in Attr.
TD3WindowAttr FramedWindowAttr(int16 x, int16 y, int16 w, int16 h, const char* className) {
  TD3WindowAttr a;
  a.X = x;
  a.Y = y;
  a.W = w;
  a.H = h;
  a.Flags = D3_FRAMED;
  a.Highlight = RGB(255, 255, 255);
  a.Shadow = RGB(0, 0, 0);
  a.Background = RGB(192, 192, 192);
  a.ClassName = className;
  return a;
}

TD3Window::TD3Window(TWindow* parent, const char* title, const TD3WindowAttr& attr)
    : TWindow(parent, title) {
  if (attr.ClassName) {
    size_t n = std::strlen(attr.ClassName);
    ClassName = new char[n + 1];
    std::memcpy(ClassName, attr.ClassName, n + 1);
  }
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.X = attr.X;
  Attr.Y = attr.Y;
  Attr.W = attr.W;
  Attr.H = attr.H;

  // Edges that do not fit the window are dropped: the inner bevel needs 3 pixels.
  Flags = attr.Flags;
  // With D3_DOUBLE, a window 2 wide and 10 high loses its left and right edges but keeps top and
  // bottom.
  const int need = (Flags & D3_DOUBLE) ? 3 : 1;
  if ((Flags & (D3_LEFT | D3_RIGHT)) && attr.W < need)
    Flags = static_cast<uint16>(Flags & ~(D3_LEFT | D3_RIGHT));
  if ((Flags & (D3_TOP | D3_BOTTOM)) && attr.H < need)
    Flags = static_cast<uint16>(Flags & ~(D3_TOP | D3_BOTTOM));

  ShadowPen = CreatePen(PS_SOLID, 1, attr.Shadow);
  HighlightPen = CreatePen(PS_SOLID, 1, attr.Highlight);
  Background = attr.Background;
}

TD3Window::~TD3Window() {
  delete[] ClassName;
  DeleteObject(ShadowPen);
  DeleteObject(HighlightPen);
}

void TD3Window::GetWindowClass(TWindowClass& wc) { wc.Background = Background; }

const char* TD3Window::GetClassName() { return ClassName ? ClassName : "D3Window"; }

// LineTo leaves out its end pixel and moves the pen position there, so each second edge continues
// from the first. When the first edge is missing, the else branch moves to that shared corner
// instead.
void TD3Window::Paint(TDC& dc) {
  if (Flags == 0) return;
  const int w = Attr.W;
  const int h = Attr.H;
  HGDIOBJ old = dc.SelectObject(HighlightPen);
  if (Flags & D3_LEFT) {
    dc.MoveTo(0, h - 1);
    dc.LineTo(0, 0);
  } else {
    dc.MoveTo(0, 0);
  }
  if (Flags & D3_TOP) dc.LineTo(w - 1, 0);
  if (Flags & D3_DOUBLE) {
    if (Flags & D3_BOTTOM) {
      dc.MoveTo(3, h - 3);
      dc.LineTo(w - 3, h - 3);
    } else {
      dc.MoveTo(w - 3, h - 3);
    }
    if (Flags & D3_RIGHT) dc.LineTo(w - 3, 2);
  }
  // Shadow comes after highlight, so the bottom edge overwrites the corner pixel (0, h - 1) of the
  // left edge.
  dc.SelectObject(ShadowPen);
  if (Flags & D3_BOTTOM) {
    dc.MoveTo(0, h - 1);
    dc.LineTo(w - 1, h - 1);
  } else {
    dc.MoveTo(w - 1, h - 1);
  }
  if (Flags & D3_RIGHT) dc.LineTo(w - 1, 0);
  if (Flags & D3_DOUBLE) {
    if (Flags & D3_LEFT) {
      dc.MoveTo(2, h - 3);
      dc.LineTo(2, 2);
    } else {
      dc.MoveTo(2, 2);
    }
    if (Flags & D3_TOP) dc.LineTo(w - 4, 2);
  }
  dc.SelectObject(old);
}

// Draws straight to the window and records nothing, so it must be called again after a repaint
// that erases the line. With a double frame 100 wide it covers x = 3 to 96, between the inner
// bevels at 2 and 97.
void TD3Window::DrawSeparator(int y) {
  const bool dbl = (Flags & D3_DOUBLE) != 0;
  const int inset = dbl ? 3 : 1;
  const int end = dbl ? Attr.W - 3 : Attr.W - 1;
  TDCPtr dc = GetDC();
  if (!dc) return;
  HGDIOBJ old = dc->SelectObject(HighlightPen);
  dc->MoveTo(inset, y - 1);
  dc->LineTo(end, y - 1);
  dc->SelectObject(ShadowPen);
  dc->MoveTo(inset, y + 1);
  dc->LineTo(end, y + 1);
  dc->SelectObject(old);
}
