// SPDX-License-Identifier: GPL-3.0-or-later
// A device context that writes what is drawn into it as SVG elements, so that a
// window's own Paint draws the web page's picture of it.
#pragma once
#include <string>

#include "platform/gdi.h"

class TSvgDC : public TDCState {
public:
  // A w by h picture on a background of the given colour.
  TSvgDC(int w, int h, TColor background);

  void LineTo(int x, int y) override;
  void TextOut(int x, int y, const char* text, int count) override;
  TSize GetTextExtent(const char* text, int count) override;
  TTextMetric GetTextMetrics() override;
  void FillRect(const TRect& rect, HBRUSH brush) override;
  // Never handed out for a window: nothing to give back.
  void Release() override {}

  // The whole document: the <svg> element with everything drawn so far, named by title
  // (its <title>, which a browser shows as the picture's caption).
  std::string Svg(const std::string& title) const;

private:
  int FontHeight() const;
  int Width, Height;
  TColor Background;
  std::string Body;
};

// "#rrggbb"
std::string SvgColor(TColor color);
