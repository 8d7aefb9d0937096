// SPDX-License-Identifier: GPL-3.0-or-later
// The framed child window every display pane derives from: a raised outer bevel
// and, optionally, a sunken inner one, plus an etched separator line.
#pragma once
#include "platform/window.h"

constexpr uint16 D3_BOTTOM = 0x01;
constexpr uint16 D3_LEFT = 0x02;
constexpr uint16 D3_RIGHT = 0x04;
constexpr uint16 D3_TOP = 0x08;
constexpr uint16 D3_DOUBLE = 0x10;
// All four edges with the sunken inner bevel: the frame of every pane of the program.
constexpr uint16 D3_FRAMED = D3_BOTTOM | D3_LEFT | D3_RIGHT | D3_TOP | D3_DOUBLE;

struct TD3WindowAttr {
  int16 X = 0;
  int16 Y = 0;
  int16 W = 0;
  int16 H = 0;
  uint16 Flags = 0;
  TColor Highlight = RGB(255, 255, 255);
  TColor Shadow = RGB(0, 0, 0);
  TColor Background = RGB(192, 192, 192);
  const char* ClassName = nullptr;  // null: "D3Window"
};

// A pane of the program at x, y, w by h pixels in its parent: framed on all sides,
// white highlight, black shadow, on light grey.
TD3WindowAttr FramedWindowAttr(int16 x, int16 y, int16 w, int16 h, const char* className);

class TD3Window : public TWindow {
public:
  TD3Window(TWindow* parent, const char* title, const TD3WindowAttr& attr);
  ~TD3Window() override;

  void GetWindowClass(TWindowClass& wc) override;
  const char* GetClassName() override;
  void Paint(TDC& dc) override;

  // An etched horizontal line across the window at y (the row y itself stays).
  void DrawSeparator(int y);

  uint16 FrameFlags() const { return Flags; }

protected:
  char* ClassName = nullptr;  // owned copy
  HPEN ShadowPen = nullptr;
  uint16 Flags = 0;
  HPEN HighlightPen = nullptr;
  TColor Background = 0;
};
