// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/station_app.h"

#include "app/station_window.h"
#include "resources/resources.h"

// Registers the resources at construction, before InitMainWindow, here or overridden, creates a
// window that uses them.
TStationApp::TStationApp(const char* name) : TApplication(name) { RegisterSkelvaneResources(); }

void TStationApp::InitMainWindow() { MainWindow = new TStationWindow(nullptr, GetName()); }
