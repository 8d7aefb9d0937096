// SPDX-License-Identifier: GPL-3.0-or-later
// The station window of the service: the same window, with the same links, on a
// backend that never draws it. It tells the journal what it found and keeps the air
// held until the profile names the station.
#pragma once
#include "app/station_window.h"

class TAirHold;

class TServiceWindow : public TStationWindow {
public:
  // found is set when the window goes, to whether it had found the station.
  TServiceWindow(TAirHold& hold, bool& found);
  ~TServiceWindow() override;

  void SetupWindow() override;
  void EvTimer(int id) override;

private:
  void TellFinds();
  TAirHold& Hold;
  bool& FoundOut;
  bool ToldStation = false;
  bool ToldTnc = false;
};
