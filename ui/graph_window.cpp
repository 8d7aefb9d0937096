// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_window.h"

#include <algorithm>
#include <cstdio>

// The arithmetic is 16-bit signed, as the series' values are: every intermediate that
// the layout keeps is cast back to int16 on purpose. The one exception is the stored
// value of an axis limit (limit * divisor), which can leave 16 bits for a garbled
// record; it and the y of a stored value are computed in 32 bits, which gives the
// same result whenever the 16-bit one does not wrap.

namespace {
constexpr int HoursPerDay = 24;
// A grid line every 3 hours, a tick every hour and a long one every 6 hours.
constexpr int16 GridHours = 3;
constexpr int16 LongTickHours = 6;
constexpr int16 LongTickHalfPx = 4;
constexpr int16 ShortTickHalfPx = 2;
constexpr int16 ValueTickHalfPx = 4;
// Value labels stand at LabelLeft, LabelRisePx above the line they name; hour labels
// HourLabelDropPx below the time axis, back from their hour by their width.
constexpr int LabelLeft = 4;
constexpr int LabelRisePx = 5;
constexpr int HourLabelDropPx = 3;
constexpr int OneDigitBackPx = 4;
constexpr int TwoDigitsBackPx = 9;
// Below a span of 10 axis units the limits stand 5 beyond the data, else half the span.
constexpr int16 MinSpan = 10;
constexpr int16 NarrowMargin = 5;
constexpr int BarPenPx = 2;
constexpr int GridPenPx = 1;

int16 SlotCountOf(const TDaySeries* s) { return s ? s->SlotCount() : 0; }
}  // namespace

TGraphWindow::TGraphWindow(TWindow* parent, const char* title, const TD3WindowAttr& attr,
                           const TGraphSource& source)
    : TD3Window(parent, title, attr) {
  Series = source.Series;
  FloorAtZero = source.FloorAtZero;
  ScaleDivisor = source.ScaleDivisor != 0 ? source.ScaleDivisor : 1;
  PlotHeightPx = static_cast<int16>(attr.H - Margins);
  TopLimit = 0;
  BottomLimit = 0;
  LastSlot = 0;
  const int16 slots = SlotCountOf(Series);
  XStepTenths = slots > 0 ? static_cast<int16>((attr.W - Left) * TenthsPerPixel / slots) : 0;
  YStepPx = 1;
  RangePen = CreatePen(PS_SOLID, BarPenPx, RGB(0, 0, 0));
  AveragePen = CreatePen(PS_SOLID, BarPenPx, RGB(0x40, 0xFF, 0x40));
  GridPen = CreatePen(PS_SOLID, GridPenPx, RGB(0xFF, 0x60, 0x60));
  Rescale();  // no window yet, so no repaint is asked for
}

TGraphWindow::~TGraphWindow() {
  DeleteObject(RangePen);
  DeleteObject(AveragePen);
  DeleteObject(GridPen);
}

void TGraphWindow::SetupWindow() { TD3Window::SetupWindow(); }

int16 TGraphWindow::Baseline() const {
  if (TopLimit > 0 && BottomLimit < 0) return static_cast<int16>(TopEdge + YStepPx * TopLimit);
  return PlotBottom();
}

int TGraphWindow::ValueYRaw(int32 raw) const {
  const int32 topRaw = static_cast<int32>(TopLimit) * ScaleDivisor;
  return static_cast<int>((topRaw - raw) * YStepPx / ScaleDivisor + TopEdge);
}

void TGraphWindow::Rescale() {
  const int16 slots = SlotCountOf(Series);
  int16 high = EmptyMax;
  int16 low = EmptyMin;
  for (int16 i = 0; i < slots; ++i) {
    const int16 mx = Series->GetMax(i);
    const int16 mn = Series->GetMin(i);
    if (mx > high) high = mx;
    if (mn < low) low = mn;
  }
  if (high == EmptyMax || low == EmptyMin) {
    TopLimit = 0;
    BottomLimit = 0;
    return;
  }
  const int16 div = static_cast<int16>(ScaleDivisor);
  const int16 hi = static_cast<int16>(high / div);  // truncates toward zero
  const int16 lo = static_cast<int16>(low / div);
  const int16 span = static_cast<int16>(hi - lo);
  if (span >= MinSpan) {
    const int16 half = static_cast<int16>(span / 2);
    TopLimit = static_cast<int16>(hi + half);
    BottomLimit = static_cast<int16>(lo - half);
  } else {
    TopLimit = static_cast<int16>(hi + NarrowMargin);
    BottomLimit = static_cast<int16>(lo - NarrowMargin);
  }
  if (FloorAtZero && BottomLimit < 0) BottomLimit = 0;
  const int16 range = static_cast<int16>(TopLimit - BottomLimit);
  YStepPx = range > 0 ? static_cast<int16>(PlotHeightPx / range) : 0;
  if (YStepPx <= 0) YStepPx = 1;
  Invalidate(true);
}

void TGraphWindow::DrawLabel(TDC& dc, int x, int y, int value) {
  char text[8];
  const int n = std::snprintf(text, sizeof text, "%d", value);
  dc.TextOut(x, y, text, n);
}

void TGraphWindow::Paint(TDC& dc) {
  TD3Window::Paint(dc);
  dc.SetBkMode(TRANSPARENT);
  const int16 range = Range();
  if (range == 0) return;
  PaintAxes(dc);
  const int16 slots = SlotCountOf(Series);
  for (int16 i = 0; i < slots; ++i) DrawSlot(dc, i);
}

void TGraphWindow::PaintAxes(TDC& dc) {
  const int16 range = Range();
  const int16 plotBottom = PlotBottom();
  const int16 baseline = Baseline();
  const int16 rightEnd = RightEnd();
  const int16 step = LabelStep();
  const int16 slots = SlotCountOf(Series);
  const int16 hourSlots = static_cast<int16>(slots / HoursPerDay);
  const int16 firstValue = static_cast<int16>(TopLimit - TopLimit % step);  // % keeps the sign

  // Value labels, above the lines they name.
  DrawLabel(dc, LabelLeft, TopEdge - LabelRisePx, TopLimit);
  if (TopLimit > 0 && BottomLimit < 0) DrawLabel(dc, LabelLeft, TopLimit * YStepPx + TopEdge - LabelRisePx, 0);
  DrawLabel(dc, LabelLeft, range * YStepPx + TopEdge - LabelRisePx, BottomLimit);

  dc.MoveTo(Left, TopEdge);
  dc.LineTo(Left, plotBottom);

  HGDIOBJ old = dc.SelectObject(GridPen);
  for (int16 v = firstValue; v > BottomLimit; v = static_cast<int16>(v - step)) {
    const int16 y = ValueY(v);
    if (y == baseline) continue;  // the time axis lies there
    dc.MoveTo(Left + 1, y);
    dc.LineTo(rightEnd, y);
  }
  if (hourSlots > 0) {
    for (int16 s = static_cast<int16>(GridHours * hourSlots); s <= slots;
         s = static_cast<int16>(s + GridHours * hourSlots)) {
      const int16 x = static_cast<int16>(s * XStepTenths / TenthsPerPixel + Left);
      dc.MoveTo(x, TopEdge);
      dc.LineTo(x, plotBottom);
    }
  }
  dc.SelectObject(old);

  dc.MoveTo(Left, baseline);
  dc.LineTo(rightEnd, baseline);
  if (hourSlots > 0) {
    for (int16 s = hourSlots; s <= slots; s = static_cast<int16>(s + hourSlots)) {
      const int16 half = s % (LongTickHours * hourSlots) == 0 ? LongTickHalfPx : ShortTickHalfPx;
      const int16 x = static_cast<int16>(s * XStepTenths / TenthsPerPixel + Left);
      dc.MoveTo(x, baseline - half);
      dc.LineTo(x, baseline + half);
    }
  }
  const int16 hourPx = static_cast<int16>(hourSlots * XStepTenths / TenthsPerPixel);
  dc.TextOut(6 * hourPx + Left - OneDigitBackPx, baseline + HourLabelDropPx, "6", 1);
  dc.TextOut(12 * hourPx + Left - TwoDigitsBackPx, baseline + HourLabelDropPx, "12", 2);
  dc.TextOut(18 * hourPx + Left - TwoDigitsBackPx, baseline + HourLabelDropPx, "18", 2);

  // Value ticks, also where a grid line was left out.
  for (int16 v = firstValue; v > BottomLimit; v = static_cast<int16>(v - step)) {
    const int16 y = ValueY(v);
    dc.MoveTo(Left - ValueTickHalfPx, y);
    dc.LineTo(Left + ValueTickHalfPx, y);
  }
}

void TGraphWindow::DrawSlot(TDC& dc, int16 i) {
  if (!Series) return;
  int16 high = Series->GetMax(i);
  if (high == EmptyMax) return;
  int16 low = Series->GetMin(i);
  int16 average = Series->GetAvg(i);
  // A floored graph never reaches below zero, so a value below it (a garbled record)
  // is drawn at the floor: rescaling for it would repaint for ever.
  if (FloorAtZero) {
    high = std::max<int16>(high, 0);
    low = std::max<int16>(low, 0);
    if (average != EmptyAvg) average = std::max<int16>(average, 0);
  }
  const int32 topRaw = static_cast<int32>(TopLimit) * ScaleDivisor;
  const int32 bottomRaw = static_cast<int32>(BottomLimit) * ScaleDivisor;
  if (high > topRaw || low < bottomRaw) {
    Rescale();  // the repaint that follows draws the slot
    return;
  }
  HGDIOBJ old = dc.SelectObject(RangePen);
  // The bar of a slot stands at the end of its five minutes.
  const int16 x = static_cast<int16>((i + 1) * XStepTenths / TenthsPerPixel + Left);
  dc.MoveTo(x, ValueYRaw(high));
  dc.LineTo(x, ValueYRaw(low));
  if (average != EmptyAvg) {
    dc.SelectObject(AveragePen);
    const int y = ValueYRaw(average);
    dc.MoveTo(x, y);
    dc.LineTo(x, y);  // with the width-2 pen, a dot
  }
  dc.SelectObject(old);
}

void TGraphWindow::UpdateSlot(int16 slot) {
  if (slot < LastSlot) {
    Invalidate(true);
  } else if (TDCPtr dc = GetDC()) {
    DrawSlot(*dc, slot);  // slots skipped since the last call wait for the next repaint
  }
  LastSlot = slot;
}
