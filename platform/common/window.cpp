// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window.h"

#include <algorithm>

#include "platform/common/peer.h"
#include "platform/common/small_map.h"
#include "platform/resource.h"

namespace {
// Holds the part of a window that does not depend on the backend: handle, parent links, caption
// and menu state, all usable before a peer exists. Create loads the menu state, makes the peer and
// then creates the children through SetupWindow; calls such as Show and Invalidate do nothing
// without a peer. Handles count up from 1, leaving 0 to mean no window.
HWND gNextHandle = 1;

TSmallMap<HWND, TWindow*>& Handles() {
  static TSmallMap<HWND, TWindow*> handles;
  return handles;
}

TSmallMap<std::string, TWindowClass>& Classes() {
  static TSmallMap<std::string, TWindowClass> classes;
  return classes;
}

// Flattens nested popups in depth-first order. A popup itself gets no entry, and the two vectors
// grow together, so one index describes one item in both.
void CollectMenuIds(const std::vector<TMenuItemTemplate>& items, std::vector<int>& ids,
                    std::vector<unsigned>& flags) {
  for (const auto& item : items) {
    if (item.Flags & MF_POPUP) {
      CollectMenuIds(item.Items, ids, flags);
    } else {
      ids.push_back(item.Id);
      flags.push_back(item.Flags);
    }
  }
}
}  // namespace

TWindow::TWindow(TWindow* parent, const char* title)
    : Parent(parent), Title(title ? title : ""), Handle(gNextHandle++) {
  Handles()[Handle] = this;
  if (parent) {
    // The parent lists the child but does not own it.
    parent->Children.push_back(this);
    Attr.Style = WS_CHILD | WS_VISIBLE;
  }
  Caption = Title;
}

TWindow::~TWindow() {
  // The peer goes first, while the handle and the links to other windows are still valid.
  DestroyPeer();
  // Children outlive their parent here; clearing the link keeps their own destructors from
  // reaching into a dead window.
  for (TWindow* child : Children) child->Parent = nullptr;
  if (Parent) {
    auto& siblings = Parent->Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  Handles().Erase(Handle);
}

TWindow* WindowFromHandle(HWND hwnd) {
  TWindow** w = Handles().Find(hwnd);
  return w ? *w : nullptr;
}

const TWindowClass& ResolveWindowClass(TWindow& w) {
  auto& classes = Classes();
  std::string name = w.GetClassName();
  // The first window of a class name settles its description, and later ones are not asked. The
  // reference stays valid because the map does not move entries when adding and no class is
  // erased.
  if (const TWindowClass* known = classes.Find(name)) return *known;
  TWindowClass wc;
  w.GetWindowClass(wc);
  return classes[name] = wc;
}

void TWindow::SetupWindow() {
  // Copy: a child's set-up may create further windows.
  std::vector<TWindow*> children = Children;
  // Children that already have a peer are skipped, so a set-up that creates some itself does no
  // harm.
  for (TWindow* child : children)
    if (!child->IsCreated()) child->Create();
}

bool TWindow::Create() {
  // A repeated call succeeds without running SetupWindow again.
  if (Peer) return true;
  LoadMenuState();
  if (!PeerCreate(*this)) return false;
  SetupWindow();
  // Looked at again because set-up may have taken the peer down.
  return Peer != nullptr;
}

void TWindow::DestroyPeer() {
  if (Peer) PeerDestroy(*this);
}

void TWindow::Show(bool visible) {
  if (Peer) PeerShow(*this, visible);
}

bool TWindow::IsVisible() const { return Peer && PeerIsVisible(*this); }

void TWindow::Invalidate(bool erase) {
  if (Peer) PeerInvalidate(*this, erase);
}

TDCPtr TWindow::GetDC() { return PeerGetDC(*this); }

void TWindow::SetCaption(const char* caption) {
  Caption = caption ? caption : "";
  if (Peer) PeerCaptionChanged(*this);
}

TWindow::TMenuState* TWindow::FindMenuState(int id) {
  for (auto& s : MenuState)
    if (s.Id == id) return &s;
  return nullptr;
}

const TWindow::TMenuState* TWindow::FindMenuState(int id) const {
  for (const auto& s : MenuState)
    if (s.Id == id) return &s;
  return nullptr;
}

void TWindow::LoadMenuState() {
  // State loaded earlier is kept, so items changed before Create do not fall back to the
  // template's flags.
  if (!MenuState.empty()) return;
  const TMenuTemplate* menu = FindMenu(Attr.Menu);
  if (!menu) return;
  std::vector<int> ids;
  std::vector<unsigned> flags;
  CollectMenuIds(menu->Popups, ids, flags);
  // Items start enabled unless grayed and unchecked unless marked: MF_CHECKED alone gives enabled
  // and checked.
  for (size_t i = 0; i < ids.size(); ++i)
    MenuState.push_back({ids[i], !(flags[i] & MF_GRAYED), (flags[i] & MF_CHECKED) != 0});
}

void TWindow::EnableMenuItem(int id, bool enabled) {
  // Loading here lets an item be changed before the window is created; an id that is not in the
  // menu is ignored.
  LoadMenuState();
  TMenuState* s = FindMenuState(id);
  if (!s) return;
  s->Enabled = enabled;
  if (Peer) PeerMenuChanged(*this, id, s->Enabled, s->Checked);
}

void TWindow::CheckMenuItem(int id, bool checked) {
  LoadMenuState();
  TMenuState* s = FindMenuState(id);
  if (!s) return;
  s->Checked = checked;
  if (Peer) PeerMenuChanged(*this, id, s->Enabled, s->Checked);
}

bool TWindow::IsMenuItemEnabled(int id) const {
  // Unlike the setters this does not load the menu, so before loading, as for an unknown id, the
  // answer is false.
  const TMenuState* s = FindMenuState(id);
  return s && s->Enabled;
}

bool TWindow::IsMenuItemChecked(int id) const {
  const TMenuState* s = FindMenuState(id);
  return s && s->Checked;
}

bool TWindow::SetTimer(int id, unsigned periodMs) {
  return Peer && PeerSetTimer(*this, id, periodMs);
}

void TWindow::KillTimer(int id) {
  if (Peer) PeerKillTimer(*this, id);
}

void TWindow::CloseWindow() {
  // A refusal by CanClose leaves the flag unset, so the window can be asked again later.
  if (CloseFlag || !CanClose()) return;
  // Set before the peer is called, so a close request arriving from within those calls returns at
  // once.
  CloseFlag = true;
  if (Peer) PeerShow(*this, false);
  PeerCloseRequested(*this);
}

TSize TWindow::ClientSize() const {
  // Without a peer the size asked for in Attr stands in.
  if (Peer) return PeerClientSize(*this);
  return {Attr.W, Attr.H};
}
