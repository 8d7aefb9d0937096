// SPDX-License-Identifier: GPL-3.0-or-later
// The station window of the service: the same window, with the same links, on a
// backend that never draws it. Nobody is there to start it again, so its searches for
// the station and the TNC begin again until they find them. It tells the journal and
// the service manager what it found and keeps the air held until the profile names
// the station.
#pragma once
#include <string>

#include "app/station_window.h"

class TAirHold;

class TServiceWindow : public TStationWindow {
public:
  explicit TServiceWindow(TAirHold& hold);
  ~TServiceWindow() override;

  void SetupWindow() override;
  void EvTimer(int id) override;

protected:
  bool Unattended() const override { return true; }

private:
  void TellFinds();
  TAirHold& Hold;
  bool ToldStation = false;
  bool ToldNoStation = false;
  bool ToldTnc = false;
  bool ToldNoTnc = false;
  std::string Status;  // as the service manager was last told it
};
