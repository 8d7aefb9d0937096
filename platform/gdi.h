// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing objects (pens, brushes, fonts) and the device context they are drawn with.
// A window creates the objects it uses and deletes them in its destructor.
#pragma once
#include <memory>
#include <string>

#include "platform/types.h"

enum class TGdiKind { Pen, Brush, Font };

constexpr int PS_SOLID = 0;

struct TLogFont {
  int Height = 0;  // > 0: cell height in pixels; < 0: character height; 0: default
  int Width = 0;
  int Weight = 0;
  int Italic = 0;
  char FaceName[32] = {};
};

struct TGdiObject {
  TGdiKind Kind = TGdiKind::Pen;
  int Style = PS_SOLID;
  int Width = 1;
  TColor Color = 0;
  TLogFont Font;
  bool Stock = false;
};

using HPEN = TGdiObject*;
using HBRUSH = TGdiObject*;
using HFONT = TGdiObject*;
using HGDIOBJ = TGdiObject*;

HPEN CreatePen(int style, int width, TColor color);
HBRUSH CreateSolidBrush(TColor color);
HFONT CreateFontIndirect(const TLogFont& lf);
// Deletes a created object; stock objects and null are ignored.
void DeleteObject(HGDIOBJ obj);
// Number of created objects not yet deleted (tests use it to find leaks).
int LiveGdiObjects();

enum class TStockObject { BlackPen, WhitePen, WhiteBrush, SystemFont };
HGDIOBJ GetStockObject(TStockObject which);

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

struct TTextMetric {
  int Height = 0;  // cell height
  int Ascent = 0;
  int Descent = 0;
  int AveCharWidth = 0;
};

// A device context of one window. Coordinates are client pixels, origin top left.
// A fresh context has the black stock pen, the system font, opaque background mode
// and black text. Lines follow the usual rule: the start point is painted, the end
// point is not.
class TDC {
public:
  virtual ~TDC() = default;
  // Selects a pen, brush or font and returns the one of the same kind it replaces.
  virtual HGDIOBJ SelectObject(HGDIOBJ obj) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual TPoint GetCurrentPosition() const = 0;
  virtual int SetBkMode(int mode) = 0;
  virtual TColor SetTextColor(TColor color) = 0;
  virtual void TextOut(int x, int y, const char* text, int count) = 0;
  virtual TSize GetTextExtent(const char* text, int count) = 0;
  virtual TTextMetric GetTextMetrics() = 0;
  // Fills the rectangle (right and bottom excluded) with a brush.
  virtual void FillRect(const TRect& rect, HBRUSH brush) = 0;
  // Gives back a context fetched for a window (see TDCPtr).
  virtual void Release() { delete this; }
};

// A context fetched for drawing outside paint; released when it goes out of scope.
struct TDCRelease {
  void operator()(TDC* dc) const {
    if (dc) dc->Release();
  }
};
using TDCPtr = std::unique_ptr<TDC, TDCRelease>;

// The state every device context keeps: the selected objects, the pen position, the
// background mode and the text colour. Backends derive from it and draw.
class TDCState : public TDC {
public:
  HGDIOBJ SelectObject(HGDIOBJ obj) override;
  void MoveTo(int x, int y) override { Pos = {x, y}; }
  TPoint GetCurrentPosition() const override { return Pos; }
  int SetBkMode(int mode) override;
  TColor SetTextColor(TColor color) override;
  void Release() override;

  // Each window keeps one context for drawing outside paint, made with its platform
  // window, so that fetching one costs no allocation: Acquire hands it out while it is
  // free, and its release gives it back with a fresh state instead of deleting it.
  // A context fetched while that one is out is made and deleted on its own.
  bool Acquire();
  bool Kept = false;

protected:
  void ResetState();
  bool InUse = false;
  HGDIOBJ Pen = GetStockObject(TStockObject::BlackPen);
  HGDIOBJ Brush = GetStockObject(TStockObject::WhiteBrush);
  HGDIOBJ Font = GetStockObject(TStockObject::SystemFont);
  TPoint Pos;
  int BkMode = OPAQUE;
  TColor TextColor = RGB(0, 0, 0);
};
