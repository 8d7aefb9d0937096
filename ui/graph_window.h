// SPDX-License-Identifier: GPL-3.0-or-later
// The day graph of one quantity: for each five-minute slot a bar from its lowest to
// its highest value and a dot at its average, over a value axis that follows the data
// and a 24-hour time axis.
#pragma once
#include "ui/d3window.h"
#include "weather/day_series.h"

class TDaySeries;

// What a graph plots; the graph copies it and keeps no reference to it.
struct TGraphSource {
  const TDaySeries* Series = nullptr;  // not owned
  uint16 FloorAtZero = 0;              // 1: the lower axis limit never goes below 0
  uint16 ScaleDivisor = 10;            // stored values / divisor = axis units
};

class TGraphWindow : public TD3Window {
public:
  TGraphWindow(TWindow* parent, const char* title, const TD3WindowAttr& attr,
               const TGraphSource& source);
  ~TGraphWindow() override;

  void SetupWindow() override;
  void Paint(TDC& dc) override;

  // Recomputes the limits from the whole series and asks for a full repaint.
  void Rescale();
  // Draws the slot of the newest record at once; a slot before the last one (a new
  // day, or the clock set back) repaints the whole window instead.
  void UpdateSlot(int16 slot);
  // Draws one slot, or rescales when it lies outside the current limits.
  void DrawSlot(TDC& dc, int16 i);

  int16 Top() const { return TopLimit; }
  int16 Bottom() const { return BottomLimit; }
  int16 YStep() const { return YStepPx; }
  int16 XStep() const { return XStepTenths; }
  int16 PlotHeight() const { return PlotHeightPx; }

protected:
  // Fields in the order the design gives them.
  const TDaySeries* Series = nullptr;
  HPEN AveragePen = nullptr;
  HPEN RangePen = nullptr;
  int16 PlotHeightPx = 0;
  HPEN GridPen = nullptr;
  int16 TopLimit = 0;  // axis units; top = bottom = 0: no scale yet
  int16 LastSlot = 0;
  int16 BottomLimit = 0;
  uint16 FloorAtZero = 0;
  uint16 ScaleDivisor = 10;
  int16 XStepTenths = 0;  // tenths of a pixel between slots
  int16 YStepPx = 1;      // pixels per axis unit, at least 1

private:
  // Pixels: the value axis stands Left from the window's left edge, the plot starts
  // TopEdge from its top, and the plot leaves Margins of the height for the value
  // labels above it and the hour labels below it.
  static constexpr int16 Left = 40;
  static constexpr int16 TopEdge = 15;
  static constexpr int16 Margins = 40;
  static constexpr int16 TenthsPerPixel = 10;
  // Value lines every 10 axis units over a range above 20, else every 5.
  static constexpr int16 WideRange = 20;
  static constexpr int16 WideLabelStep = 10;
  static constexpr int16 NarrowLabelStep = 5;

  int16 Range() const { return static_cast<int16>(TopLimit - BottomLimit); }
  int16 PlotBottom() const { return static_cast<int16>(Range() * YStepPx + TopEdge); }
  int16 Baseline() const;
  // Laid out for a full day of slots, whatever the series holds.
  int16 RightEnd() const { return static_cast<int16>(Left + XStepTenths * SlotsPerDay / TenthsPerPixel); }
  int16 LabelStep() const { return Range() > WideRange ? WideLabelStep : NarrowLabelStep; }
  int16 ValueY(int16 v) const { return static_cast<int16>(YStepPx * (TopLimit - v) + TopEdge); }
  // The y of a stored value.
  int ValueYRaw(int32 raw) const;
  void DrawLabel(TDC& dc, int x, int y, int value);
  void PaintAxes(TDC& dc);
};
