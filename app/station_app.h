// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: its one job is to create the main window.
#pragma once
#include "platform/application.h"

class TStationApp : public TApplication {
public:
  explicit TStationApp(const char* name);
  void InitMainWindow() override;
};
