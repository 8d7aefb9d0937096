// SPDX-License-Identifier: GPL-3.0-or-later
// The panel of twelve readouts along the top of the main window, each showing one
// reading of the weather state.
#pragma once
#include "platform/types.h"

class TReading;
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

// Readout index (0 .. Count - 1, in the order of TReadoutPanel::Readouts): its name
// ("TTempO"), its label ("O temp") and the reading it shows.
const char* ReadoutName(int index);
// The index of the nth readout down the panel's columns, left to right.
int ReadoutInPanelOrder(int n);
const char* ReadoutLabel(int index);
const TReading& ReadoutReading(const TWxData& wx, int index);
