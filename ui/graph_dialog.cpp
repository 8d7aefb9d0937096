// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_dialog.h"

#include "platform/metrics.h"

namespace {
// The graph's size in dialog units; a base unit is 4 dialog units across and 8 down.
constexpr int GraphWidthDu = 320;
constexpr int GraphHeightDu = 140;
constexpr int DuPerBaseUnitX = 4;
constexpr int DuPerBaseUnitY = 8;
}  // namespace

TGraphDialog::TGraphDialog(TWindow* parent, const char* resourceName, const char* title,
                           const TGraphSource& source, uint16 commandId)
    : TDialog(parent, resourceName) {
  SetCaption(title);
  CommandId = commandId;
  const TDialogUnits du = GetDialogBaseUnits();
  const int16 w = static_cast<int16>(static_cast<int16>(du.x * GraphWidthDu) / DuPerBaseUnitX);
  const int16 h = static_cast<int16>(static_cast<int16>(du.y * GraphHeightDu) / DuPerBaseUnitY);
  Graph = new TGraphWindow(this, "Graph", FramedWindowAttr(0, 0, w, h, "WxGraph"), source);
}

TGraphDialog::~TGraphDialog() {
  delete Graph;
  Graph = nullptr;
}

void TGraphDialog::EvClose() {
  if (Parent) Parent->EvCommand(CommandId);
}
