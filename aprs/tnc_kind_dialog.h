// SPDX-License-Identifier: GPL-3.0-or-later
// The TNC kind dialog: a command-mode TNC, searched for, or a KISS TNC and where it is.
// It shows the profile's "TncMode", "KissPort" and "KissBaud" when it opens and writes
// them back on "Done"; the window then takes up the TNC chosen at once.
#pragma once
#include <string>

#include "aprs/tnc_choice.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_ids.h"

// Characters the serial speed edit holds, the terminator included: "4000000".
constexpr int KissBaudSize = 8;

// The three values as the dialog shows them and gives them back.
struct TTncKindTexts {
  bool Kiss = false;
  std::string Port;  // the KissPort text
  std::string Baud;  // the KissBaud text
};

class TTncKindDialog : public TDialog {
public:
  TTncKindDialog(TWindow* parent, const char* name, TTncKindTexts& texts);
  void SetupWindow() override;
  // In KISS mode the port and the speed must be usable; command mode keeps both texts
  // as they are, unchecked.
  bool CanClose() override;
  void Done() override;

  TTncKindTexts& Target;  // not owned
  // The weather station's COM port (0 for COM1), which a KISS TNC cannot share; -1
  // while the station is not known.
  int16 StationComIndex = -1;
  TCheckBox KissBox{this, IDC_KISSTNC};  // ticked: a KISS TNC
  TEdit PortEdit{this, IDC_KISSPORT, KissPortSize};
  TEdit BaudEdit{this, IDC_KISSBAUD, KissBaudSize};
};

// Runs the dialog over the profile in the current directory. On "Done" writes, e.g.
//   TncMode=KISS
//   KissPort=localhost:8001
//   KissBaud=9600
// and returns true (a failed write is told in a box, and false returned); Cancel
// writes nothing. A missing KissBaud shows as the default speed.
bool EditTncKind(TWindow* owner, int16 stationComIndex);
