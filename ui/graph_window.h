// The day graph of one quantity: for each five-minute slot a bar from its lowest to
// its highest value and a dot at its average, over a value axis that follows the data
// and a 24-hour time axis.
#pragma once
#include "ui/d3window.h"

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
  int16 Range() const { return static_cast<int16>(TopLimit - BottomLimit); }
  int16 PlotBottom() const { return static_cast<int16>(Range() * YStepPx + 15); }
  int16 Baseline() const;
  // Laid out for a full day of 288 slots, whatever the series holds.
  int16 RightEnd() const { return static_cast<int16>(40 + XStepTenths * 288 / 10); }
  int16 LabelStep() const { return Range() > 20 ? 10 : 5; }
  int16 ValueY(int16 v) const { return static_cast<int16>(YStepPx * (TopLimit - v) + 15); }
  // The y of a stored value.
  int ValueYRaw(int32 raw) const;
  void DrawLabel(TDC& dc, int x, int y, int value);
  void PaintAxes(TDC& dc);
};
