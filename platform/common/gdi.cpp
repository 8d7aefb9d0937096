// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi.h"

namespace {
// Creates and deletes pens, brushes and fonts as one heap type told apart by Kind, and keeps the
// drawing state they are selected into. gLive counts created objects not yet deleted; stock
// objects are statics outside that count. Selection stores bare pointers, so an object must be
// selected out again before it is deleted.
int gLive = 0;

TGdiObject MakeStock(TGdiKind kind, TColor color) {
  TGdiObject o;
  o.Kind = kind;
  o.Color = color;
  o.Stock = true;
  return o;
}

TGdiObject gBlackPen = MakeStock(TGdiKind::Pen, RGB(0, 0, 0));
TGdiObject gWhitePen = MakeStock(TGdiKind::Pen, RGB(255, 255, 255));
TGdiObject gWhiteBrush = MakeStock(TGdiKind::Brush, RGB(255, 255, 255));
TGdiObject gSystemFont = [] {
  TGdiObject o = MakeStock(TGdiKind::Font, 0);
  o.Font.Height = 0;  // the backend's system font
  o.Font.FaceName[0] = 0;
  return o;
}();
}  // namespace

HPEN CreatePen(int style, int width, TColor color) {
  auto* o = new TGdiObject;
  o->Kind = TGdiKind::Pen;
  o->Style = style;
  o->Width = width;
  o->Color = color;
  ++gLive;
  return o;
}

HBRUSH CreateSolidBrush(TColor color) {
  auto* o = new TGdiObject;
  o->Kind = TGdiKind::Brush;
  o->Color = color;
  ++gLive;
  return o;
}

HFONT CreateFontIndirect(const TLogFont& lf) {
  auto* o = new TGdiObject;
  o->Kind = TGdiKind::Font;
  o->Font = lf;
  // The caller's name may fill the whole array, so the last byte is forced to end it.
  o->Font.FaceName[sizeof o->Font.FaceName - 1] = 0;
  ++gLive;
  return o;
}

void DeleteObject(HGDIOBJ obj) {
  // Stock objects are not on the heap. Skipping them lets a caller pass whatever SelectObject
  // returned without checking where it came from.
  if (obj == nullptr || obj->Stock) return;
  delete obj;
  --gLive;
}

int LiveGdiObjects() { return gLive; }

HGDIOBJ GetStockObject(TStockObject which) {
  switch (which) {
    case TStockObject::BlackPen: return &gBlackPen;
    case TStockObject::WhitePen: return &gWhitePen;
    case TStockObject::WhiteBrush: return &gWhiteBrush;
    case TStockObject::SystemFont: return &gSystemFont;
  }
  return &gBlackPen;
}

HGDIOBJ TDCState::SelectObject(HGDIOBJ obj) {
  if (!obj) return nullptr;
  // The kind picks the slot, and whatever is neither pen nor brush lands in Font. The previous
  // object is returned so that the caller can put it back.
  HGDIOBJ* slot = obj->Kind == TGdiKind::Pen ? &Pen : obj->Kind == TGdiKind::Brush ? &Brush : &Font;
  HGDIOBJ old = *slot;
  *slot = obj;
  return old;
}

int TDCState::SetBkMode(int mode) {
  const int old = BkMode;
  BkMode = mode;
  return old;
}

TColor TDCState::SetTextColor(TColor color) {
  const TColor old = TextColor;
  TextColor = color;
  return old;
}

void TDCState::ResetState() {
  Pen = GetStockObject(TStockObject::BlackPen);
  Brush = GetStockObject(TStockObject::WhiteBrush);
  Font = GetStockObject(TStockObject::SystemFont);
  Pos = {};
  BkMode = OPAQUE;
  TextColor = RGB(0, 0, 0);
}

bool TDCState::Acquire() {
  // A state serves one user at a time; false means it has not been released yet.
  if (InUse) return false;
  InUse = true;
  return true;
}

void TDCState::Release() {
  // A state that is not Kept must come from new and must not be touched after this call.
  if (!Kept) {
    delete this;
    return;
  }
  // Reset before it is offered again, so the next user starts from stock objects rather than
  // pointers to ones deleted meanwhile.
  ResetState();
  InUse = false;
}
