// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing of the device context. Windows are double-buffered: paint draws into the back
// buffer; a context fetched outside paint draws into it as well as onto the screen, so
// what it draws stays until the window is next repainted, as the program expects.
#define FL_INTERNALS  // Fl_X: the window's back buffer
#include "platform/fltk/dc.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cmath>

namespace fltk {
namespace {
void SetColor(TColor c) {
  fl_color(static_cast<uchar>(GetRValue(c)), static_cast<uchar>(GetGValue(c)),
           static_cast<uchar>(GetBValue(c)));
}

int Round(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

TFltkDC::TFltkDC(TMode mode, HWND window) : Mode(mode), Window(window) {}

bool TFltkDC::Begin() {
  TWindow* w = WindowFromHandle(Window);
  if (!w || !w->Peer || !w->Peer->Pane) return false;
  TPane* pane = w->Peer->Pane;
  OriginX = pane->x();
  OriginY = pane->y();
  if (Mode == TMode::Paint) return true;  // the pane has set its clip
  Fl_Window* top = pane->window();
  if (!top || !top->shown() || !pane->visible_r()) return false;
  if (Fl_Window* painting = PaintingWindow()) {
    // Inside a paint of the same window: draw into that paint, clipped to this pane.
    if (painting != top) return false;
    fl_push_no_clip();
    fl_push_clip(pane->x(), pane->y(), pane->w(), pane->h());
    Pushed = 2;
    return true;
  }
  Fl_X* x = Fl_X::i(top);
  // No back buffer yet: the window has not been drawn, and its first paint will be whole.
  if (!x || !x->other_xid) return false;
  top->make_current();
  Front = x->xid;
  Back = x->other_xid;
  fl_window = Back;
  fl_push_clip(pane->x(), pane->y(), pane->w(), pane->h());
  Pushed = 1;
  return true;
}

void TFltkDC::End() {
  for (; Pushed > 0; --Pushed) fl_pop_clip();
  if (Back) fl_window = Front;
  Front = Back = 0;
}

// Outside paint an operation draws twice: into the back buffer, which FLTK copies to the
// screen whenever it flushes the window, and onto the screen at once.
template <typename F>
void TFltkDC::Draw(F op) {
  if (!Begin()) return;
  op();
  if (Back) {
    fl_window = Front;
    op();
  }
  End();
}

int TFltkDC::UseFont() {
  EnsureDisplay();
  const TFont f = ResolveFont(Font);
  fl_font(f.Face, f.Size);
  return f.Cell;
}

void TFltkDC::LineTo(int x, int y) {
  const TPoint from = Pos;
  Pos = {x, y};
  const int width = Pen->Width <= 1 ? 0 : Pen->Width;
  const TColor color = Pen->Color;
  Draw([&] {
    SetColor(color);
    fl_line_style(FL_SOLID, width);
    // X's CapNotLast leaves out the end point of a thin line, which is the program's
    // line rule: the start is painted, the end is not. A wide pen has round ends, as
    // the platform's wide pens do, so that a line from a point to itself leaves a dot.
    XSetLineAttributes(fl_display, fl_gc, static_cast<unsigned>(width), LineSolid,
                       width == 0 ? CapNotLast : CapRound, JoinMiter);
    fl_line(OriginX + from.x, OriginY + from.y, OriginX + x, OriginY + y);
    fl_line_style(0);  // FLTK's own widgets draw with its defaults
  });
}

// (x, y) is the top left of the text cell; FLTK draws at the baseline, which is the
// descent above the bottom of the cell.
void TFltkDC::TextOut(int x, int y, const char* text, int count) {
  if (!text || count <= 0) return;
  const int height = UseFont();
  const int ascent = height - fl_descent();
  const int width = Round(fl_width(text, count));
  Draw([&] {
    if (BkMode == OPAQUE) {
      SetColor(RGB(255, 255, 255));
      fl_rectf(OriginX + x, OriginY + y, width, height);
    }
    SetColor(TextColor);
    fl_draw(text, count, OriginX + x, OriginY + y + ascent);
  });
}

TSize TFltkDC::GetTextExtent(const char* text, int count) {
  const int height = UseFont();
  const int width = (text && count > 0) ? Round(fl_width(text, count)) : 0;
  return {width, height};
}

TTextMetric TFltkDC::GetTextMetrics() {
  TTextMetric tm;
  tm.Height = UseFont();
  tm.Descent = fl_descent();
  tm.Ascent = tm.Height - tm.Descent;
  tm.AveCharWidth = Round(fl_width('x'));
  return tm;
}

void TFltkDC::FillRect(const TRect& rect, HBRUSH brush) {
  if (!brush || rect.Width() <= 0 || rect.Height() <= 0) return;
  const TColor color = brush->Color;
  Draw([&] {
    SetColor(color);
    fl_rectf(OriginX + rect.left, OriginY + rect.top, rect.Width(), rect.Height());
  });
}

}  // namespace fltk
