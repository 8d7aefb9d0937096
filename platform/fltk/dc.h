// SPDX-License-Identifier: GPL-3.0-or-later
// The device context of the FLTK backend: draws a window's client area with fl_draw,
// in client coordinates (origin at the top left of the window's pane).
#pragma once
#include "platform/fltk/backend.h"
#include "platform/gdi.h"

namespace fltk {

class TFltkDC : public TDCState {
public:
  // Paint: the pane is drawing itself, its clip is set. Outside: fetched with GetDC;
  // every operation makes the window current (or joins the paint in progress).
  enum class TMode { Paint, Outside };
  TFltkDC(TMode mode, HWND window);

  void LineTo(int x, int y) override;
  void TextOut(int x, int y, const char* text, int count) override;
  TSize GetTextExtent(const char* text, int count) override;
  TTextMetric GetTextMetrics() override;
  void FillRect(const TRect& rect, HBRUSH brush) override;

private:
  // Makes the target current and sets OriginX/OriginY; false when nothing can be drawn.
  bool Begin();
  void End();
  template <typename F>
  void Draw(F op);
  // Sets the selected font for FLTK and returns its cell height.
  int UseFont();

  TMode Mode;
  HWND Window;
  int OriginX = 0;
  int OriginY = 0;
  int Pushed = 0;          // clip levels pushed by Begin
  unsigned long Front = 0;  // outside paint: the window on screen and its back buffer
  unsigned long Back = 0;
};

}  // namespace fltk
