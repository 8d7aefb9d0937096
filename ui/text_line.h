// SPDX-License-Identifier: GPL-3.0-or-later
// A one-message pane in a small Arial font, wrapped onto a second line when the
// window is tall enough.
#pragma once
#include "ui/d3window.h"

class TTextLine : public TD3Window {
public:
  static constexpr int TextSize = 128;

  TTextLine(TWindow* parent, const char* title, const TD3WindowAttr& attr);
  ~TTextLine() override;

  void SetupWindow() override;
  void Paint(TDC& dc) override;

  // Stores the text (cut to 127 characters) and asks for a repaint; draws nothing.
  void SetText(const char* text);
  const char* GetText() const { return Text; }

protected:
  // The pane's font is 7/8 of the system font's height.
  static constexpr int FontHeightEighths = 7, EighthsPerHeight = 8;
  // Pixels: the text keeps MarginPx from either side and starts FirstLineTopPx down; a
  // second line follows LineGapPx below the first and needs BottomRoomPx under it.
  static constexpr int MarginPx = 4, FirstLineTopPx = 2, LineGapPx = 2, BottomRoomPx = 2;

  HFONT Font = nullptr;
  char Text[TextSize] = {};
};
