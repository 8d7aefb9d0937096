// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's floor for the footprint benchmark: a bare FLTK window of the main
// window's size with a menu bar and one text label, Xft fonts, nothing else.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>

// SIGTERM ends it the default way: a handler's wake-ups would raise the floor.
int main() {
  Fl_Double_Window win(455, 204, "Bare window");
  Fl_Menu_Bar bar(0, 0, 455, 24);
  bar.add("&File/E&xit");
  bar.add("&Help/&About");
  Fl_Box label(10, 40, 435, 24, "Waiting for the station");
  label.labelfont(FL_HELVETICA);
  label.labelsize(14);
  win.end();
  win.show();
  return Fl::run();
}
