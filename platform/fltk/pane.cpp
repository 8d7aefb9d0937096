// SPDX-License-Identifier: GPL-3.0-or-later
// The client area of a window: background of its class, the window's Paint, children.
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include "platform/fltk/backend.h"
#include "platform/fltk/dc.h"

namespace fltk {
namespace {
Fl_Window* gPainting = nullptr;
int gPaintDepth = 0;
}  // namespace

Fl_Window* PaintingWindow() { return gPaintDepth > 0 ? gPainting : nullptr; }

TPane::TPane(HWND owner, int x, int y, int w, int h, TColor background)
    : Fl_Group(x, y, w, h), Owner(owner) {
  end();
  box(FL_FLAT_BOX);
  color(fl_rgb_color(static_cast<uchar>(GetRValue(background)),
                     static_cast<uchar>(GetGValue(background)),
                     static_cast<uchar>(GetBValue(background))));
  // Child windows keep their place and size.
  resizable(nullptr);
}

void TPane::draw() {
  const uchar d = damage();
  if (d & ~FL_DAMAGE_CHILD) {
    if (d & ~(FL_DAMAGE_CHILD | DamageNoErase)) draw_box();
    TWindow* w = WindowFromHandle(Owner);
    if (w && w->Peer && w->Peer->Pane == this) {
      fl_push_clip(x(), y(), this->w(), h());
      Fl_Window* outer = gPainting;
      gPainting = window();
      ++gPaintDepth;
      {
        TFltkDC dc(TFltkDC::TMode::Paint, Owner);
        w->Paint(dc);
      }
      --gPaintDepth;
      gPainting = outer;
      fl_line_style(0);
      fl_pop_clip();
    }
  }
  draw_children();
}

}  // namespace fltk
