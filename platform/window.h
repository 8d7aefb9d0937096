// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: construction before the platform window exists, set-up once it does,
// paint, show and hide, invalidation, device contexts outside paint, caption, menu
// and one periodic timer per id. The services are implemented by the backend that
// is linked (FLTK for the program, headless for unit tests).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/types.h"

constexpr uint32 WS_CHILD = 0x40000000;
constexpr uint32 WS_VISIBLE = 0x10000000;
constexpr uint32 WS_CAPTION = 0x00C00000;
constexpr uint32 WS_SYSMENU = 0x00080000;
constexpr uint32 WS_THICKFRAME = 0x00040000;
constexpr uint32 WS_MINIMIZEBOX = 0x00020000;
constexpr uint32 WS_MAXIMIZEBOX = 0x00010000;
constexpr uint32 WS_OVERLAPPEDWINDOW =
    WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr int CW_USEDEFAULT = -32768;

// What a window class fixes: the first window created under a class name decides it,
// later windows of the same name share it.
struct TWindowClass {
  TColor Background = RGB(255, 255, 255);
  const char* IconName = nullptr;  // icon resource, or null for none
};

struct TWindowAttr {
  uint32 Style = WS_OVERLAPPEDWINDOW;
  int X = CW_USEDEFAULT;
  int Y = CW_USEDEFAULT;
  int W = CW_USEDEFAULT;
  int H = CW_USEDEFAULT;
  const char* Menu = nullptr;  // menu resource name
};

struct TWindowPeer;  // the backend's part of a window

class TWindow {
public:
  TWindow(TWindow* parent, const char* title);
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // --- overridable behaviour ---
  virtual const char* GetClassName() { return "SkelvaneWindow"; }
  virtual void GetWindowClass(TWindowClass& wc) { (void)wc; }
  // Runs once the platform window exists; the base creates the child windows.
  virtual void SetupWindow();
  virtual void Paint(TDC& dc) { (void)dc; }
  virtual bool CanClose() { return true; }
  // The system close (the caption's close button or the system menu's Close): the
  // window closes. Dialogs answer it as Cancel unless they override it.
  virtual void EvClose() { CloseWindow(); }
  virtual void EvTimer(int id) { (void)id; }
  virtual void EvCommand(int id) { (void)id; }
  // Serial notification: device id and notification bits (bit 0: data received).
  virtual void EvCommNotify(int16 device, uint16 bits) {
    (void)device;
    (void)bits;
  }
  // The display is gone and the program is about to end without its normal close:
  // the last chance to put data on disk. No window service may be used here.
  virtual void EvDisplayLost() {}

  // --- services ---
  // Creates the platform window (and then the children); false on failure.
  bool Create();
  bool IsCreated() const { return Peer != nullptr; }
  void Show(bool visible);
  bool IsVisible() const;
  // Requests a repaint of the whole client area, with or without erasing the background.
  void Invalidate(bool erase = true);
  // A device context for drawing outside paint; null before the platform window
  // exists. Release it before the window is destroyed.
  TDCPtr GetDC();
  void SetCaption(const char* caption);
  const std::string& GetCaption() const { return Caption; }
  void AssignMenu(const char* menuName) { Attr.Menu = menuName; }
  void EnableMenuItem(int id, bool enabled);
  void CheckMenuItem(int id, bool checked);
  bool IsMenuItemEnabled(int id) const;
  bool IsMenuItemChecked(int id) const;
  // Starts timer id with a period in milliseconds; false when no timer can be had.
  bool SetTimer(int id, unsigned periodMs);
  void KillTimer(int id);
  // Asks the window to close: when CanClose agrees it is hidden and its owner (the
  // application for the main window) destroys it once the current handler returns.
  void CloseWindow();
  bool CloseRequested() const { return CloseFlag; }
  // The client size in pixels.
  TSize ClientSize() const;

  TWindow* Parent = nullptr;
  std::vector<TWindow*> Children;  // not owned: owners delete their windows themselves
  std::string Title;
  TWindowAttr Attr;
  HWND Handle = 0;
  TWindowPeer* Peer = nullptr;

protected:
  // Destroys the platform window; derived destructors may call it early.
  void DestroyPeer();
  std::string Caption;
  bool CloseFlag = false;
  // The backend's menu state, kept here so that it can be set before creation.
  struct TMenuState {
    int Id;
    bool Enabled;
    bool Checked;
  };
  std::vector<TMenuState> MenuState;
  TMenuState* FindMenuState(int id);
  const TMenuState* FindMenuState(int id) const;
  void LoadMenuState();
  friend struct TWindowPeer;
};

// The window with that handle, or null when it has gone.
TWindow* WindowFromHandle(HWND hwnd);
// The class a window is painted with: registers GetWindowClass under its name on the
// first call for that name, and returns the registered one afterwards.
const TWindowClass& ResolveWindowClass(TWindow& w);
