// SPDX-License-Identifier: GPL-3.0-or-later
// The application: creates the main window and runs the message loop until the
// main window has closed; then destroys it and returns the exit status.
#pragma once

class TWindow;

class TApplication {
public:
  explicit TApplication(const char* name);
  virtual ~TApplication();
  // Creates MainWindow.
  virtual void InitMainWindow() = 0;
  int Run();
  const char* GetName() const { return Name; }

  TWindow* MainWindow = nullptr;

protected:
  const char* Name;
};

// The status Run returns once the main window is gone; 0 unless something that went
// wrong on the way out (a day that could not be saved) sets it.
void SetExitCode(int code);
int ExitCode();
