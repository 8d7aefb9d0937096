// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar of a top-level window, built from its menu resource. FLTK's menu bar has
// no right-aligned items, so popups marked MF_HELP (and those after them) get a second
// bar at the right end; both sit in one raised strip.
#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Window.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cstdint>

#include "platform/fltk/backend.h"
#include "platform/resource.h"

namespace fltk {
namespace {

int IdOf(const Fl_Menu_Item& item) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(item.user_data_));
}

void ApplyState(Fl_Menu_Bar* bar, int index, bool enabled, bool checked) {
  int flags = bar->menu()[index].flags & ~(FL_MENU_INACTIVE | FL_MENU_TOGGLE | FL_MENU_VALUE);
  if (!enabled) flags |= FL_MENU_INACTIVE;
  // An FLTK toggle item always shows its box; the box is only there while checked.
  if (checked) flags |= FL_MENU_TOGGLE | FL_MENU_VALUE;
  bar->mode(index, flags);
}

// The item's command goes to the window; the window's menu state decides what the item
// shows (FLTK flips a toggle item on its own when it is picked).
void Picked(Fl_Widget* widget, void* data) {
  auto* bar = static_cast<Fl_Menu_Bar*>(widget);
  const int id = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
  Fl_Window* top = bar->window();
  if (!top) return;
  const HWND handle = static_cast<HWND>(reinterpret_cast<std::uintptr_t>(top->user_data()));
  TWindow* w = WindowFromHandle(handle);
  if (!w || !w->Peer || w->CloseRequested()) return;
  SetMenuItemState(w->Peer->Bars, id, w->IsMenuItemEnabled(id), w->IsMenuItemChecked(id));
  w->EvCommand(id);
}

void AppendItems(const std::vector<TMenuItemTemplate>& items, std::vector<Fl_Menu_Item>& out) {
  for (const auto& t : items) {
    Fl_Menu_Item m{};
    if (!t.Text && !(t.Flags & MF_POPUP)) {  // a separator line
      if (!out.empty() && out.back().text) out.back().flags |= FL_MENU_DIVIDER;
      continue;
    }
    m.text = t.Text ? t.Text : "";
    if (t.Flags & MF_GRAYED) m.flags |= FL_MENU_INACTIVE;
    if (t.Flags & MF_POPUP) {
      m.flags |= FL_SUBMENU;
      out.push_back(m);
      AppendItems(t.Items, out);
      out.push_back(Fl_Menu_Item{});
    } else {
      m.callback_ = Picked;
      m.user_data_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(t.Id));
      out.push_back(m);
    }
  }
}

Fl_Menu_Bar* MakeBar(const std::vector<TMenuItemTemplate>& popups, int x, int y, int w, int h) {
  std::vector<Fl_Menu_Item> items;
  AppendItems(popups, items);
  items.push_back(Fl_Menu_Item{});
  auto* bar = new Fl_Menu_Bar(x, y, w, h);
  bar->box(FL_FLAT_BOX);
  const TFont font = SystemFont();
  bar->textfont(font.Face);
  bar->textsize(font.Size);
  bar->copy(items.data());  // the labels stay the resource's own strings
  return bar;
}

// Fl_Menu_Bar lays its titles out from x + 6, each 16 wider than its label.
int BarWidth(Fl_Menu_Bar* bar) {
  int width = 6 + 6;
  for (const Fl_Menu_Item* m = bar->menu(); m && m->text; m = m->next())
    width += m->measure(nullptr, bar) + 16;
  return width;
}

}  // namespace

int BuildMenuBars(TWindow& w, Fl_Window& top, Fl_Menu_Bar* bars[2]) {
  const TMenuTemplate* menu = FindMenu(w.Attr.Menu);
  if (!menu) return 0;
  EnsureDisplay();
  std::vector<TMenuItemTemplate> left, right;
  for (const auto& popup : menu->Popups)
    ((popup.Flags & MF_HELP) || !right.empty() ? right : left).push_back(popup);

  const int width = top.w();
  Fl_Group::current(nullptr);
  auto* strip = new Fl_Group(0, 0, width, MenuBarHeight);
  strip->box(FL_UP_BOX);
  const int dx = Fl::box_dx(FL_UP_BOX), dy = Fl::box_dy(FL_UP_BOX);
  const int innerW = width - Fl::box_dw(FL_UP_BOX), innerH = MenuBarHeight - Fl::box_dh(FL_UP_BOX);
  int rightW = 0;
  if (!right.empty()) {
    bars[1] = MakeBar(right, dx, dy, 1, innerH);
    rightW = std::min(BarWidth(bars[1]), innerW);
    bars[1]->resize(dx + innerW - rightW, dy, rightW, innerH);
  }
  bars[0] = MakeBar(left, dx, dy, innerW - rightW, innerH);
  strip->end();
  for (Fl_Menu_Bar* bar : {bars[0], bars[1]})
    if (bar) strip->add(bar);
  top.add(strip);

  // The window's menu state, which may have changed before the window existed.
  for (Fl_Menu_Bar* bar : {bars[0], bars[1]}) {
    if (!bar) continue;
    for (int i = 0; i < bar->size(); ++i) {
      const Fl_Menu_Item& item = bar->menu()[i];
      if (item.text && item.callback_ == Picked)
        ApplyState(bar, i, w.IsMenuItemEnabled(IdOf(item)), w.IsMenuItemChecked(IdOf(item)));
    }
  }
  return MenuBarHeight;
}

void SetMenuItemState(Fl_Menu_Bar* bars[2], int id, bool enabled, bool checked) {
  for (int b = 0; b < 2; ++b) {
    Fl_Menu_Bar* bar = bars[b];
    if (!bar) continue;
    for (int i = 0; i < bar->size(); ++i) {
      const Fl_Menu_Item& item = bar->menu()[i];
      if (item.text && item.callback_ == Picked && IdOf(item) == id) ApplyState(bar, i, enabled, checked);
    }
  }
}

// A pulled-down menu runs its own loop and holds the grab, so a box or modal dialog that
// a timer opens meanwhile would never get any input, and the menu's loop cannot end
// under ours. End the menu as Escape would, let go of the grab and take the menu away.
void DismissMenus() {
  Fl_Window* grab = Fl::grab();
  if (!grab) return;
  const int event = Fl::e_number, key = Fl::e_keysym;
  Fl::e_keysym = FL_Escape;
  Fl::handle(FL_KEYBOARD, grab);
  Fl::e_number = event;
  Fl::e_keysym = key;
  Fl::grab(nullptr);
  for (Fl_Window* w = Fl::first_window(); w;) {
    Fl_Window* next = Fl::next_window(w);
    if (dynamic_cast<Fl_Menu_Window*>(w)) w->hide();
    w = next;
  }
}

}  // namespace fltk
