// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/application.h"

#include "platform/window.h"

// Headless: Run creates the main window and returns; tests drive it themselves.
TApplication::TApplication(const char* name) : Name(name) {}
TApplication::~TApplication() { delete MainWindow; }

int TApplication::Run() {
  InitMainWindow();
  if (MainWindow && !MainWindow->Create()) return 1;
  return ExitCode();
}
