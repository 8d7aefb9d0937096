// SPDX-License-Identifier: GPL-3.0-or-later
// Platform windows: a top-level window is an Fl_Double_Window with the menu bar on top
// and the client area (a pane) below it; a child window is a pane inside its parent's.
#define FL_INTERNALS  // Fl_X: is a window manager running
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdint>

#include "platform/common/peer.h"
#include "platform/fltk/backend.h"
#include "platform/fltk/dc.h"
#include "platform/metrics.h"

using fltk::TPane;

namespace {

// The loop must be in place before the first window (and the serial ports it opens).
struct TInstallLoop {
  TInstallLoop() { fltk::InstallEventLoop(); }
} gInstallLoop;

void* DataOf(HWND h) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(h)); }
HWND HandleOf(void* data) { return static_cast<HWND>(reinterpret_cast<std::uintptr_t>(data)); }

int OrDefault(int v, int fallback) { return v == CW_USEDEFAULT ? fallback : v; }

// The system close (close button, or Escape in a dialog): the window's EvClose, which
// for a dialog is Cancel unless the dialog answers it otherwise.
void CloseRequested(Fl_Widget*, void* data) {
  TWindow* w = WindowFromHandle(HandleOf(data));
  if (!w || !w->Peer || w->CloseRequested()) return;
  if (!dynamic_cast<TDialog*>(w) && Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
    return;
  w->EvClose();
}

// Screen position of a window's client area, for placing the windows it owns.
bool ClientOrigin(const TWindow* w, int& x, int& y) {
  if (!w || !w->Peer || !w->Peer->Pane) return false;
  const TPane* pane = w->Peer->Pane;
  Fl_Window* top = pane->window();
  if (!top || !top->shown()) return false;
  x = top->x() + pane->x();
  y = top->y() + pane->y();
  return true;
}

bool CreateChild(TWindow& w) {
  if (!w.Parent || !w.Parent->Peer) return false;
  TPane* parent = w.Parent->Peer->Pane;
  const TWindowClass& wc = ResolveWindowClass(w);
  const int width = std::max(0, OrDefault(w.Attr.W, 0));
  const int height = std::max(0, OrDefault(w.Attr.H, 0));
  auto* pane = new TPane(w.Handle, parent->x() + OrDefault(w.Attr.X, 0),
                         parent->y() + OrDefault(w.Attr.Y, 0), width, height, wc.Background);
  parent->add(pane);
  if (!(w.Attr.Style & WS_VISIBLE)) pane->hide();
  pane->redraw();
  auto* peer = new TWindowPeer;
  peer->Pane = pane;
  w.Peer = peer;
  return true;
}

bool CreateTop(TWindow& w) {
  const TWindowClass& wc = ResolveWindowClass(w);
  auto* dialog = dynamic_cast<TDialog*>(&w);
  const int width = std::max(1, OrDefault(w.Attr.W, 400));
  const int height =
      std::max(1, OrDefault(w.Attr.H, 300) - GetSystemMetrics(TMetric::CaptionHeight));
  auto* top = new Fl_Double_Window(width, height);
  top->end();
  if (w.Attr.X != CW_USEDEFAULT && w.Attr.Y != CW_USEDEFAULT) {
    // Relative to the owner's client area, as dialog templates place their boxes.
    int ox = 0, oy = 0;
    ClientOrigin(w.Parent, ox, oy);
    top->position(ox + w.Attr.X, oy + w.Attr.Y);
  } else if (!Fl_X::ewmh_supported()) {
    // No window manager, so no frame: the window sits at (0, 0). FLTK would keep room
    // for a frame that nobody draws.
    top->clear_border();
  }
  top->copy_label(w.GetCaption().c_str());
  top->callback(CloseRequested, DataOf(w.Handle));
  if (w.Parent) top->set_non_modal();  // owned windows stay above their owner
  const bool sizable = (w.Attr.Style & (WS_THICKFRAME | WS_MAXIMIZEBOX)) != 0;
  if (!sizable) top->size_range(width, height, width, height);
  if (Fl_RGB_Image* icon = fltk::IconImage(wc.IconName)) {
    top->icon(icon);
    static bool defaultSet = false;  // windows of classes without an icon get the first one
    if (!defaultSet) Fl_Window::default_icon(icon);
    defaultSet = true;
  }

  auto* peer = new TWindowPeer;
  peer->Top = top;
  const int menu = dialog ? 0 : fltk::BuildMenuBars(w, *top, peer->Bars);
  auto* pane = new TPane(w.Handle, 0, menu, width, std::max(0, height - menu), wc.Background);
  top->add(pane);
  if (sizable) top->resizable(pane);
  if (dialog) fltk::BuildDialogControls(*dialog, *pane, peer->Controls);
  peer->Pane = pane;
  w.Peer = peer;
  return true;
}

}  // namespace

bool PeerCreate(TWindow& w) {
  fltk::InstallEventLoop();
  fltk::EnsureDisplay();
  Fl_Group* current = Fl_Group::current();
  Fl_Group::current(nullptr);
  const bool ok = (w.Attr.Style & WS_CHILD) ? CreateChild(w) : CreateTop(w);
  Fl_Group::current(current);
  if (ok) {
    w.Peer->Outside = new fltk::TFltkDC(fltk::TFltkDC::TMode::Outside, w.Handle);
    w.Peer->Outside->Kept = true;
  }
  return ok;
}

void PeerDestroy(TWindow& w) {
  TWindowPeer* p = w.Peer;
  if (!p) return;
  // Child windows and owned windows go with their window.
  const std::vector<TWindow*> children = w.Children;
  for (TWindow* child : children)
    if (child->Peer) PeerDestroy(*child);
  fltk::KillAllTimers(*p);
  delete p->Outside;
  w.Peer = nullptr;
  // Deleted by FLTK once the current callback has returned: this may run inside one.
  if (p->Top) {
    p->Top->hide();
    Fl::delete_widget(p->Top);
  } else {
    p->Pane->Owner = 0;
    if (Fl_Group* parent = p->Pane->parent()) {
      parent->remove(p->Pane);
      parent->redraw();
    }
    Fl::delete_widget(p->Pane);
  }
  delete p;
}

void PeerShow(TWindow& w, bool visible) {
  TWindowPeer* p = w.Peer;
  Fl_Widget* widget = p->Top ? static_cast<Fl_Widget*>(p->Top) : p->Pane;
  if (visible)
    widget->show();
  else
    widget->hide();
}

bool PeerIsVisible(const TWindow& w) {
  const TWindowPeer* p = w.Peer;
  if (p->Top) return p->Top->shown() && p->Top->visible();
  return p->Pane->visible_r();
}

void PeerInvalidate(TWindow& w, bool erase) {
  if (erase)
    w.Peer->Pane->redraw();
  else
    w.Peer->Pane->damage(TPane::DamageNoErase);
}

TDCPtr PeerGetDC(TWindow& w) {
  if (!w.Peer) return nullptr;
  fltk::TFltkDC* kept = w.Peer->Outside;
  if (kept && kept->Acquire()) return TDCPtr(kept);
  return TDCPtr(new fltk::TFltkDC(fltk::TFltkDC::TMode::Outside, w.Handle));
}

void PeerCaptionChanged(TWindow& w) {
  if (w.Peer->Top) w.Peer->Top->copy_label(w.GetCaption().c_str());
}

void PeerMenuChanged(TWindow& w, int id, bool enabled, bool checked) {
  fltk::SetMenuItemState(w.Peer->Bars, id, enabled, checked);
}

// The loops look at CloseRequested themselves.
void PeerCloseRequested(TWindow&) {}

TSize PeerClientSize(const TWindow& w) { return {w.Peer->Pane->w(), w.Peer->Pane->h()}; }
