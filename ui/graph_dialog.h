// SPDX-License-Identifier: GPL-3.0-or-later
// A modeless dialog that holds the day graph of one quantity. It is shown and hidden
// by its graph command; closing it from its system menu runs that command too.
#pragma once
#include "platform/dialog.h"
#include "ui/graph_window.h"

class TGraphDialog : public TDialog {
public:
  // The graph window fills 320 by 140 dialog units of the system font from the
  // top-left corner of the client area.
  TGraphDialog(TWindow* parent, const char* resourceName, const char* title,
               const TGraphSource& source, uint16 commandId);
  ~TGraphDialog() override;

  // Sends the command to the parent at once; the dialog itself stays.
  void EvClose() override;

  TGraphWindow* Graph = nullptr;  // owned
  uint16 CommandId = 0;
};
