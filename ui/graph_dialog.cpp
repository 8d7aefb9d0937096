// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_dialog.h"

#include "ui/graph_kinds.h"

// Builds a dialog around one graph child, sized and framed by GraphWindowAttr, and hands a close
// request to the parent as a command.
TGraphDialog::TGraphDialog(TWindow* parent, const char* resourceName, const char* title,
                           const TGraphSource& source, uint16 commandId)
    : TDialog(parent, resourceName) {
  SetCaption(title);
  CommandId = commandId;
  Graph = new TGraphWindow(this, "Graph", GraphWindowAttr(), source);
}

TGraphDialog::~TGraphDialog() {
  delete Graph;
  Graph = nullptr;
}

void TGraphDialog::EvClose() {
  // Without a parent the close request is dropped.
  if (Parent) Parent->EvCommand(CommandId);
}
