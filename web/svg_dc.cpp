// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/svg_dc.h"

#include <cstdio>

#include "web/text_escape.h"

namespace {
// The system font's cell, as the platform gives it: 16 pixels high, 13 of them above
// the baseline, characters 8 wide on average.
constexpr int SystemFontHeight = 16;
constexpr int AscentSixteenths = 13;  // of the cell height
constexpr int SixteenthsPerCell = 16;
constexpr int AverageCharSixteenths = 8;  // a character is half a cell wide

std::string Num(int v) { return std::to_string(v); }
}  // namespace

std::string SvgColor(TColor color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
  return text;
}

TSvgDC::TSvgDC(int w, int h, TColor background) : Width(w), Height(h), Background(background) {}

// A line of the device context: from the pen position to (x, y) with the end point
// left out, which a butt cap of the pen's width gives. A line of no length is a dot of
// the pen's width (the graph's average): a square cap draws it.
//   <line x1="62" y1="88" x2="62" y2="164" stroke="#000000" stroke-width="2"/>
void TSvgDC::LineTo(int x, int y) {
  const int width = Pen ? Pen->Width : 1;
  const TColor color = Pen ? Pen->Color : RGB(0, 0, 0);
  Body += "<line x1=\"" + Num(Pos.x) + "\" y1=\"" + Num(Pos.y) + "\" x2=\"" + Num(x) + "\" y2=\"" + Num(y) +
          "\" stroke=\"" + SvgColor(color) + "\" stroke-width=\"" + Num(width) + "\"";
  if (Pos.x == x && Pos.y == y) Body += " stroke-linecap=\"square\"";
  Body += "/>\n";
  Pos = {x, y};
}

// Text stands with its cell's top at y; SVG places the baseline, an ascent lower.
//   <text x="4" y="23" font-size="16" fill="#000000">1017</text>
void TSvgDC::TextOut(int x, int y, const char* text, int count) {
  if (!text || count <= 0) return;
  const int h = FontHeight();
  Body += "<text x=\"" + Num(x) + "\" y=\"" + Num(y + h * AscentSixteenths / SixteenthsPerCell) + "\" font-size=\"" +
          Num(h) + "\" fill=\"" + SvgColor(TextColor) + "\"";
  Body += ">" + MarkupText(std::string(text, static_cast<size_t>(count))) + "</text>\n";
}

TSize TSvgDC::GetTextExtent(const char*, int count) {
  const int h = FontHeight();
  return {count * h * AverageCharSixteenths / SixteenthsPerCell, h};
}

TTextMetric TSvgDC::GetTextMetrics() {
  const int h = FontHeight();
  TTextMetric tm;
  tm.Height = h;
  tm.Ascent = h * AscentSixteenths / SixteenthsPerCell;
  tm.Descent = h - tm.Ascent;
  tm.AveCharWidth = h * AverageCharSixteenths / SixteenthsPerCell;
  return tm;
}

//   <rect x="0" y="0" width="640" height="280" fill="#c0c0c0"/>
void TSvgDC::FillRect(const TRect& rect, HBRUSH brush) {
  if (!brush || rect.Width() <= 0 || rect.Height() <= 0) return;
  Body += "<rect x=\"" + Num(rect.left) + "\" y=\"" + Num(rect.top) + "\" width=\"" + Num(rect.Width()) +
          "\" height=\"" + Num(rect.Height()) + "\" fill=\"" + SvgColor(brush->Color) + "\"/>\n";
}

int TSvgDC::FontHeight() const {
  const int h = Font ? Font->Font.Height : 0;
  if (h > 0) return h;
  if (h < 0) return -h;
  return SystemFontHeight;
}

// Pixel lines of width 1 cover the pixels right of and below their coordinates: the
// half-pixel shift puts them there instead of across two pixel rows.
//   <title>Barometric Pressure</title>
std::string TSvgDC::Svg(const std::string& title) const {
  const std::string w = Num(Width), h = Num(Height);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w +
         " " + h + "\" font-family=\"Arial, Liberation Sans, sans-serif\" shape-rendering=\"crispEdges\">\n" +
         "<title>" + MarkupText(title) + "</title>\n<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"" + SvgColor(Background) +
         "\"/>\n<g transform=\"translate(0.5 0.5)\">\n" + Body + "</g>\n</svg>\n";
}
