// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialog.h"

#include "platform/common/peer.h"
#include "platform/metrics.h"

// Runs dialogs built from a template and keeps the text, limit and check state of their controls
// in Items. Setters write Items and then tell the peer if there is one; getters ask the peer first
// and fall back on Items, so both work before the window exists. Execute stays in the peer's modal
// loop until CloseDialog ends it, while a modeless dialog is merely hidden.
TDialog::TDialog(TWindow* parent, const char* templateName)
    : TWindow(parent, templateName), Template(FindDialog(templateName)) {
  Attr.Style = WS_CAPTION | WS_SYSMENU;
  if (Template) {
    TDialogUnits du = GetDialogBaseUnits();
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height: with du.x at 8, a width of 100 becomes 200. Multiplying first keeps the fraction
    // until the division.
    Attr.X = Template->X * du.x / 4;
    Attr.Y = Template->Y * du.y / 8;
    Attr.W = Template->W * du.x / 4;
    Attr.H = Template->H * du.y / 8;
    Caption = Template->Caption ? Template->Caption : "";
    for (const auto& c : Template->Controls)
      if (c.Id != -1) Items.push_back({c.Id, c.Text ? c.Text : "", 0, false});
  }
}

// The peer goes while the TDialog part still exists; the base destructor's own call then finds
// Peer cleared.
TDialog::~TDialog() { DestroyPeer(); }

int TDialog::Execute() {
  // A loop that ends without CloseDialog thus counts as Cancel. Clearing CloseFlag lets the same
  // object run again after a close.
  Result = IDCANCEL;
  CloseFlag = false;
  if (!Create()) return IDCANCEL;
  Show(true);
  Running = true;
  PeerRunModal(*this);
  Running = false;
  // Text held only by the peer is lost here, so Done is the place to read the controls.
  DestroyPeer();
  return Result;
}

bool TDialog::CreateModeless() {
  if (!Create()) return false;
  Show(true);
  return true;
}

void TDialog::CloseDialog(int result) {
  Result = result;
  if (Running) {
    // Cleared before the peer is told, so a nested CloseDialog does not end the loop twice.
    Running = false;
    PeerEndModal(*this);
  } else {
    Show(false);
  }
}

void TDialog::EvCommand(int id) {
  if (id == IDOK) {
    if (!CanClose()) return;
    Done();
    CloseDialog(IDOK);
  } else if (id == IDCANCEL) {
    CloseDialog(IDCANCEL);
  }
}

TDialog::TItem& TDialog::Item(int id) {
  for (auto& item : Items)
    if (item.Id == id) return item;
  // Unknown ids get an entry on first use. Adding one can move the others, so a returned reference
  // holds only until the next new id.
  Items.push_back({id, "", 0, false});
  return Items.back();
}

void TDialog::SetItemText(int id, const char* text) {
  TItem& item = Item(id);
  item.Text = text ? text : "";
  if (Peer) PeerItemTextChanged(*this, id, item.Text);
}

void TDialog::LimitItemText(int id, int limit) { Item(id).Limit = limit > 0 ? limit : 0; }

int TDialog::GetItemLimit(int id) const {
  for (const auto& item : Items)
    if (item.Id == id) return item.Limit;
  return 0;
}

std::string TDialog::GetItemText(int id) const {
  std::string typed;
  if (Peer && PeerReadItemText(*this, id, typed)) return typed;
  for (const auto& item : Items)
    if (item.Id == id) return item.Text;
  return "";
}

void TDialog::CheckItem(int id, bool checked) {
  Item(id).Checked = checked;
  if (Peer) PeerItemCheckChanged(*this, id, checked);
}

bool TDialog::IsItemChecked(int id) const {
  bool checked = false;
  if (Peer && PeerReadItemCheck(*this, id, checked)) return checked;
  for (const auto& item : Items)
    if (item.Id == id) return item.Checked;
  return false;
}
