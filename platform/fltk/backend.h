// SPDX-License-Identifier: GPL-3.0-or-later
// Internal to the FLTK backend: the peer of a window and what the backend's files share.
#pragma once
#include <FL/Enumerations.H>
#include <FL/Fl_Group.H>

#include "platform/common/small_map.h"
#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/window.h"

class Fl_Window;
class Fl_Menu_Bar;
class Fl_RGB_Image;
struct TWindowPeer;

namespace fltk {

class TFltkDC;

// The window manager draws the caption outside the window; the menu bar is ours.
constexpr int MenuBarHeight = 25;

// The client area of a window: the class background, the window's own Paint, then the
// panes of its child windows. Coordinates are those of the enclosing Fl_Window.
class TPane : public Fl_Group {
public:
  TPane(HWND owner, int x, int y, int w, int h, TColor background);
  void draw() override;
  // Repaint without erasing: what was drawn stays and Paint draws over it.
  static constexpr uchar DamageNoErase = FL_DAMAGE_USER1;
  HWND Owner;
};

struct TTimer {
  HWND Window;
  int Id;
  double Period;  // seconds
};

// Makes FLTK's loop the one the serial driver watches its descriptors with.
void InstallEventLoop();

// Stops and forgets every timer of a window.
void KillAllTimers(TWindowPeer& peer);

// Opens the X display once; fonts cannot be measured before.
void EnsureDisplay();

// The main window of the running application, set by TApplication::Run. Nested loops
// (message boxes, modal dialogs) end when it closes, as owned windows go with their owner.
void SetMainWindow(HWND main);
bool MainWindowClosing();

// A font to draw with: FLTK face and size, and the cell height it stands for. FLTK's
// sizes do not give every cell height (the machine's sans font has 15 and 17 but no 16):
// the size is the largest whose cell fits, and the context reports the asked-for cell.
struct TFont {
  Fl_Font Face = FL_HELVETICA;
  Fl_Fontsize Size = 14;
  int Cell = 16;
};
// The system font: FL_HELVETICA with a cell of SystemFontHeight().
TFont SystemFont();
// The font a device-context font object stands for (null or stock: the system font).
TFont ResolveFont(const TGdiObject* font);

// Icon resources as images; null when there is no such icon. Cached for the whole run.
Fl_RGB_Image* IconImage(const char* name);

// The window being painted, if any: a device context fetched during paint draws into
// the same paint.
Fl_Window* PaintingWindow();

// Menu bars of a top-level window, built from its menu resource and added at the top of
// the window. Returns the height they take (0 without a menu).
int BuildMenuBars(TWindow& w, Fl_Window& top, Fl_Menu_Bar* bars[2]);
void SetMenuItemState(Fl_Menu_Bar* bars[2], int id, bool enabled, bool checked);
// Closes a pulled-down menu before a nested modal loop starts.
void DismissMenus();

// Dialog controls from the template, added to the dialog's pane.
void BuildDialogControls(TDialog& d, TPane& pane, std::vector<std::pair<int, Fl_Widget*>>& controls);

}  // namespace fltk

struct TWindowPeer {
  Fl_Window* Top = nullptr;  // own top-level window; null for a child window
  fltk::TPane* Pane = nullptr;
  Fl_Menu_Bar* Bars[2] = {nullptr, nullptr};  // left popups, popups at the right end
  TSmallMap<int, fltk::TTimer*> Timers;
  std::vector<std::pair<int, Fl_Widget*>> Controls;  // dialog controls by id
  fltk::TFltkDC* Outside = nullptr;  // the context GetDC hands out; owned
};
