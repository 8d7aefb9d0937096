// SPDX-License-Identifier: GPL-3.0-or-later
// The four graph dialogs of the Graphs menu: each made on first use, shown and hidden by
// its command with the menu's check mark, and kept current by the station feed.
#pragma once
#include "platform/types.h"

class TGraphDialog;
class TWindow;
class TWxData;

class TGraphSet {
public:
  // The dialogs belong to owner's menu and show wx's day.
  TGraphSet(TWindow& owner, TWxData& wx) : Owner(owner), Wx(wx) {}
  ~TGraphSet();
  TGraphSet(const TGraphSet&) = delete;
  TGraphSet& operator=(const TGraphSet&) = delete;

  // One of the four Graphs commands: shows or hides the graph dialog of the command's
  // row, creating it on first use.
  void OnGraph(int id);
  // Keeps every graph dialog that exists current after a batch of records; a new day
  // rescales them first.
  void Update(bool rolled);
  // After the day changed under the graphs (a new day, a day file read).
  void Rescale();

  // The dialog of a Graphs command, null until first shown.
  TGraphDialog* Dialog(int command) const;
  // One bit per row that is shown: pressure 0x01, indoor 0x02, outdoor 0x04, wind 0x08.
  uint16 Shown() const { return Shown_; }

private:
  struct TRow;
  static const TRow Rows[];
  TWindow& Owner;  // not owned
  TWxData& Wx;     // not owned
  uint16 Shown_ = 0;
  TGraphDialog* PressureGraph = nullptr;
  TGraphDialog* IndoorGraph = nullptr;
  TGraphDialog* OutdoorGraph = nullptr;
  TGraphDialog* WindGraph = nullptr;
};
