// SPDX-License-Identifier: GPL-3.0-or-later
// The application: creates and shows the main window, runs FLTK's loop until the main
// window has closed, then destroys it. SIGTERM, SIGINT and SIGHUP close the main window
// as the system close does; the handler only writes to a pipe that the loop watches.
#include "platform/application.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/fltk/backend.h"
#include "platform/window.h"

namespace {
HWND gMain = 0;
int gSignalPipe[2] = {-1, -1};
TApplication* gApp = nullptr;

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  if (gSignalPipe[1] >= 0) (void)!write(gSignalPipe[1], &byte, 1);
  errno = saved;
}

void OnSignalPipe(int fd, void*) {
  char buf[64];
  while (read(fd, buf, sizeof buf) > 0) {
  }
  // A pulled-down menu runs a loop of its own that would outlive the main window.
  fltk::DismissMenus();
  if (gApp && gApp->MainWindow) gApp->MainWindow->CloseWindow();
}

// Xlib ends the program once this returns; FLTK's own handler would just exit(1).
int OnDisplayLost(Display*) {
  if (gApp && gApp->MainWindow) gApp->MainWindow->EvDisplayLost();
  std::fflush(nullptr);
  _exit(1);
}

void WatchSignals() {
  if (gSignalPipe[0] < 0 && pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
  // A file-size limit fails the write (and the save says so) instead of killing the
  // program with the day in memory.
  signal(SIGXFSZ, SIG_IGN);
  Fl::add_fd(gSignalPipe[0], FL_READ, OnSignalPipe);
}

void UnwatchSignals() {
  if (gSignalPipe[0] >= 0) Fl::remove_fd(gSignalPipe[0]);
}
}  // namespace

namespace fltk {
void SetMainWindow(HWND main) { gMain = main; }

bool MainWindowClosing() {
  if (gMain == 0) return false;
  TWindow* w = WindowFromHandle(gMain);
  return !w || w->CloseRequested();
}
}  // namespace fltk

TApplication::TApplication(const char* name) : Name(name) {
  gApp = this;
  fltk::InstallEventLoop();
  Fl_Window::default_xclass(name);
}

TApplication::~TApplication() {
  delete MainWindow;
  MainWindow = nullptr;
  if (gApp == this) gApp = nullptr;
}

int TApplication::Run() {
  fltk::EnsureDisplay();
  XSetIOErrorHandler(OnDisplayLost);
  WatchSignals();
  InitMainWindow();
  if (!MainWindow) return 0;
  fltk::SetMainWindow(MainWindow->Handle);
  // Set-up may already close the window (it says why in a message box first).
  if (!MainWindow->Create() && !MainWindow->CloseRequested()) {
    delete MainWindow;
    MainWindow = nullptr;
    UnwatchSignals();
    return 1;
  }
  if (!MainWindow->CloseRequested()) MainWindow->Show(true);
  while (!MainWindow->CloseRequested()) Fl::wait();
  delete MainWindow;
  MainWindow = nullptr;
  UnwatchSignals();
  return ExitCode();
}
