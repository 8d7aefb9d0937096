// SPDX-License-Identifier: GPL-3.0-or-later
// The panel of twelve readouts along the top of the main window, each showing one
// reading of the weather state.
#pragma once
#include "platform/types.h"

class TWindow;
class TWxData;
class TValueLabel;

class TReadoutPanel {
public:
  static constexpr int Count = 12;

  // Creates the readouts as children of parent, down the columns, left to right.
  TReadoutPanel(TWindow* parent, TWxData& wx);
  ~TReadoutPanel();
  TReadoutPanel(const TReadoutPanel&) = delete;
  TReadoutPanel& operator=(const TReadoutPanel&) = delete;

  // Repaints the readouts whose reading changed since the last look.
  void Refresh();

  // "TDate", "TGustS", "TGustD", "THumI", "THumO", "TPres", "TRain", "TTempI",
  // "TTempO", "TTime", "TWindS", "TWindD"; owned.
  TValueLabel* Readouts[Count] = {};
};
