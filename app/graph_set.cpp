// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_set.h"

#include "platform/window.h"
#include "resources/resources.h"
#include "ui/graph_dialog.h"
#include "ui/graph_kinds.h"
#include "weather/wxdata.h"

namespace {
// Minutes of one slot of the day.
constexpr int16 SlotMinutes = 24 * 60 / SlotsPerDay;
}  // namespace

// Dialog is a pointer to member, not to a dialog, so one static table serves every TGraphSet:
// this->*row.Dialog picks the object's own pointer.
struct TGraphSet::TRow {
  int Command;
  const TGraphKind& Kind;
  uint16 ShownBit;  // of Shown
  TGraphDialog* TGraphSet::*Dialog;
};

// A row finds its kind by position in GraphKinds, so a change of order there must be followed
// here; the bits do not follow the order of the rows.
const TGraphSet::TRow TGraphSet::Rows[] = {
    {CM_GRAPHPRESSURE, GraphKinds[0], 0x01, &TGraphSet::PressureGraph},
    {CM_GRAPHOUTDOOR, GraphKinds[1], 0x04, &TGraphSet::OutdoorGraph},
    {CM_GRAPHINDOOR, GraphKinds[2], 0x02, &TGraphSet::IndoorGraph},
    {CM_GRAPHWIND, GraphKinds[3], 0x08, &TGraphSet::WindGraph},
};

TGraphSet::~TGraphSet() {
  delete WindGraph;
  delete IndoorGraph;
  delete OutdoorGraph;
  delete PressureGraph;
}

// Null means an unknown command or a dialog not made yet; a dialog that is returned may still be
// hidden.
TGraphDialog* TGraphSet::Dialog(int command) const {
  for (const TRow& row : Rows)
    if (row.Command == command) return this->*row.Dialog;
  return nullptr;
}

void TGraphSet::OnGraph(int id) {
  for (const TRow& row : Rows) {
    if (row.Command != id) continue;
    // A reference to the member itself, so that the new dialog, or null after a failure, is stored
    // in the set.
    TGraphDialog*& dialog = this->*row.Dialog;
    if (dialog && (Shown_ & row.ShownBit)) {
      dialog->Show(false);
      Owner.CheckMenuItem(id, false);
      Shown_ = static_cast<uint16>(Shown_ & ~row.ShownBit);
      return;
    }
    if (dialog) {
      dialog->Show(true);
    } else {
      dialog = new TGraphDialog(&Owner, "GraphDialog", row.Kind.Title, GraphSourceOf(row.Kind, Wx.Today),
                                static_cast<uint16>(row.Command));
      // Without its window the dialog is of no use; the next command tries again.
      if (!dialog->CreateModeless()) {
        delete dialog;
        dialog = nullptr;
        return;
      }
    }
    Owner.CheckMenuItem(id, true);
    // With pressure shown (0x01), opening outdoor gives 0x05; hiding pressure then leaves 0x04.
    Shown_ = static_cast<uint16>(Shown_ | row.ShownBit);
    return;
  }
}

// Hidden dialogs are kept current too, so that they show the whole day when shown.
void TGraphSet::Update(bool rolled) {
  if (rolled) Rescale();
  // The division drops the remainder, so all minutes of a slot give the same index.
  const int16 slot = static_cast<int16>(Wx.Time.Value / SlotMinutes);
  for (const TRow& row : Rows)
    if (TGraphDialog* dialog = this->*row.Dialog) dialog->Graph->UpdateSlot(slot);
}

void TGraphSet::Rescale() {
  for (const TRow& row : Rows)
    if (TGraphDialog* dialog = this->*row.Dialog) dialog->Graph->Rescale();
}
