// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog controls from templates (dialog units: x * 8 / 4, y * 16 / 8 pixels) and the
// nested loop of a modal dialog.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/common/peer.h"
#include "platform/fltk/backend.h"
#include "platform/metrics.h"

namespace {

// Static text: left aligned, wrapped, in the system font, '&' underlining its letter.
// Drawn by hand so that '@' in a text is no FLTK symbol.
class TStaticText : public Fl_Widget {
public:
  TStaticText(int x, int y, int w, int h, std::string text)
      : Fl_Widget(x, y, w, h), Text(std::move(text)) {
    box(FL_FLAT_BOX);
  }
  void draw() override {
    draw_box();
    const fltk::TFont font = fltk::SystemFont();
    fl_font(font.Face, font.Size);
    fl_color(FL_BLACK);
    // This switch is global to FLTK, so it is set for this one call and put back, or other
    // widgets' text would be drawn by the same rule. The 0 that ends the fl_draw call is what
    // turns '@' symbols off.
    const char shortcut = fl_draw_shortcut;
    fl_draw_shortcut = 1;
    fl_draw(Text.c_str(), x(), y(), w(), h(),
            FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP, nullptr, 0);
    fl_draw_shortcut = shortcut;
  }
  std::string Text;
};

// Shared callback of the push buttons. The control id travels in the data pointer and the window's
// handle in the top window's user data, so the window is looked up afresh on every press, and a
// press is dropped once the window is gone, has lost its peer or is closing. Nothing is touched
// after EvCommand, since a command may close the dialog.
void Pressed(Fl_Widget* button, void* data) {
  const int id = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
  Fl_Window* top = button->window();
  if (!top) return;
  TWindow* w = WindowFromHandle(static_cast<HWND>(reinterpret_cast<std::uintptr_t>(top->user_data())));
  if (!w || !w->Peer || w->CloseRequested()) return;
  w->EvCommand(id);
}

Fl_Widget* MakeControl(const TControlTemplate& c, const std::string& text, int limit, const fltk::TPane& pane) {
  const TDialogUnits du = GetDialogBaseUnits();
  // Multiplying before dividing keeps the fraction until the end: with base units of 8 by 16, an X
  // of 5 gives 5 * 8 / 4 = 10 pixels and a Y of 5 gives 5 * 16 / 8 = 10. The pane's origin is
  // added because FLTK places widgets relative to the enclosing window.
  const int x = pane.x() + c.X * du.x / 4;
  const int y = pane.y() + c.Y * du.y / 8;
  const int w = c.W * du.x / 4;
  const int h = c.H * du.y / 8;
  const fltk::TFont font = fltk::SystemFont();
  switch (c.Kind) {
    case TControlKind::PushButton:
    case TControlKind::DefPushButton: {
      Fl_Button* b = c.Kind == TControlKind::DefPushButton ? new Fl_Return_Button(x, y, w, h)
                                                           : new Fl_Button(x, y, w, h);
      b->copy_label(text.c_str());
      b->labelfont(font.Face);
      b->labelsize(font.Size);
      b->callback(Pressed, reinterpret_cast<void*>(static_cast<std::intptr_t>(c.Id)));
      return b;
    }
    case TControlKind::CheckBox: {
      auto* b = new Fl_Check_Button(x, y, w, h);
      b->copy_label(text.c_str());
      b->labelfont(font.Face);
      b->labelsize(font.Size);
      return b;
    }
    case TControlKind::Edit: {
      auto* e = new Fl_Input(x, y, w, h);
      e->textfont(font.Face);
      e->textsize(font.Size);
      e->value(text.c_str());
      // A limit of 0 or less leaves FLTK's own maximum in place.
      if (limit > 0) e->maximum_size(limit);
      return e;
    }
    case TControlKind::Static: {
      auto* s = new TStaticText(x, y, w, h, text);
      // draw_box fills with this colour before each drawing, which wipes out the previous text
      // when it changes.
      s->color(pane.color());
      return s;
    }
    case TControlKind::Icon: {
      Fl_RGB_Image* image = fltk::IconImage(c.Text);
      if (!image) return nullptr;
      // An icon control takes the icon's own size.
      auto* b = new Fl_Box(FL_NO_BOX, x, y, image->w(), image->h(), nullptr);
      // The box only borrows the image; it belongs to the cache behind IconImage and may be shared
      // by several boxes.
      b->image(image);
      return b;
    }
    // Gets no widget and therefore no entry in Controls, so reading its text or check state
    // returns false.
    case TControlKind::Custom: return nullptr;
  }
  return nullptr;
}

// Finds the first control that has both the id and the wanted type. Controls may share an id (-1
// can occur many times), so a match of the wrong type does not end the search.
template <typename T>
T* FindControl(const TDialog& d, int id) {
  if (!d.Peer) return nullptr;
  for (const auto& [cid, widget] : d.Peer->Controls)
    if (cid == id)
      if (auto* t = dynamic_cast<T*>(widget)) return t;
  return nullptr;
}

}  // namespace

namespace fltk {

void BuildDialogControls(TDialog& d, TPane& pane, std::vector<std::pair<int, Fl_Widget*>>& controls) {
  if (!d.Template) return;
  for (const TControlTemplate& c : d.Template->Controls) {
    // The texts set before the window existed; the peer is not attached yet.
    const std::string text = c.Kind == TControlKind::Icon || c.Id == -1 ? (c.Text ? c.Text : "")
                                                                         : d.GetItemText(c.Id);
    Fl_Widget* widget = MakeControl(c, text, c.Id == -1 ? 0 : d.GetItemLimit(c.Id), pane);
    if (!widget) continue;
    if (auto* box = dynamic_cast<Fl_Check_Button*>(widget)) box->value(d.IsItemChecked(c.Id) ? 1 : 0);
    // The pane now owns the widget and deletes it with its other children; the list holds plain
    // pointers that are valid only as long as the pane.
    pane.add(widget);
    controls.emplace_back(c.Id, widget);
  }
}

}  // namespace fltk

void PeerRunModal(TDialog& d) {
  fltk::DismissMenus();
  Fl_Window* top = d.Peer ? d.Peer->Top : nullptr;
  if (top && !top->modal()) {
    // FLTK takes a window as modal when it is shown.
    const bool shown = top->shown();
    if (shown) top->hide();
    top->set_modal();
    if (shown) top->show();
  }
  // Timers and serial callbacks keep running in here.
  while (d.IsModalRunning() && d.Peer && !fltk::MainWindowClosing()) Fl::wait();
  // Still running here means the loop ended because the peer went away or the main window is
  // closing, so the dialog ends as cancelled.
  if (d.IsModalRunning()) d.CloseDialog(IDCANCEL);
}

// Only hides the window: the widgets stay, and the loop in PeerRunModal ends through
// IsModalRunning.
void PeerEndModal(TDialog& d) {
  if (d.Peer && d.Peer->Top) d.Peer->Top->hide();
}

void PeerItemTextChanged(TDialog& d, int id, const std::string& text) {
  if (!d.Peer) return;
  for (const auto& [cid, widget] : d.Peer->Controls) {
    if (cid != id) continue;
    if (auto* e = dynamic_cast<Fl_Input*>(widget)) {
      e->value(text.c_str());
    } else if (auto* s = dynamic_cast<TStaticText*>(widget)) {
      s->Text = text;
      s->redraw();
    } else if (auto* b = dynamic_cast<Fl_Button*>(widget)) {
      b->copy_label(text.c_str());
      b->redraw();
    }
  }
}

// On false the caller's text is left untouched, so a value it already holds survives;
// PeerReadItemCheck treats its flag the same way.
bool PeerReadItemText(const TDialog& d, int id, std::string& text) {
  const Fl_Input* e = FindControl<Fl_Input>(d, id);
  if (!e) return false;
  text = e->value();
  return true;
}

void PeerItemCheckChanged(TDialog& d, int id, bool checked) {
  if (auto* b = FindControl<Fl_Check_Button>(d, id)) b->value(checked ? 1 : 0);
}

bool PeerReadItemCheck(const TDialog& d, int id, bool& checked) {
  const Fl_Check_Button* b = FindControl<Fl_Check_Button>(d, id);
  if (!b) return false;
  checked = b->value() != 0;
  return true;
}
