// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and reports when its first top-level window is mapped.
//   skelvane-map-probe PROGRAM [ARGS...]
// Prints "pid N" once the child runs and "mapped_ms T" (exec to MapNotify, in
// milliseconds) when the X server maps a window that is not override-redirect;
// then waits for the child and exits with its status.
#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: skelvane-map-probe PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "skelvane-map-probe: cannot open the display\n");
    return 2;
  }
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  XSync(dpy, False);

  const double start = NowMs();
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    close(ConnectionNumber(dpy));
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  std::printf("pid %d\n", static_cast<int>(pid));
  std::fflush(stdout);

  for (;;) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    if (ev.type == MapNotify && !ev.xmap.override_redirect) {
      std::printf("mapped_ms %.1f\n", NowMs() - start);
      std::fflush(stdout);
      break;
    }
  }
  XCloseDisplay(dpy);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
