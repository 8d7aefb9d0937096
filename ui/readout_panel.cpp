// SPDX-License-Identifier: GPL-3.0-or-later
// The twelve readouts of the panel: their windows, layout and repaint on change.
#include "ui/readout_panel.h"

#include "ui/value_label.h"
#include "weather/wxdata.h"

namespace {
// Readouts are kept in the member order; the panel position of each is its own.
struct TReadoutLayout {
  const char* Name;
  const char* Label;
  int16 X, Y, W;
};

constexpr int16 ReadoutHeight = 49;

// In the order of TReadoutPanel::Readouts.
constexpr TReadoutLayout Layout[TReadoutPanel::Count] = {
    {"TDate", "Date", 0, 0, 59},        {"TGustS", "Gust", 140, 0, 79},
    {"TGustD", "from", 140, 50, 79},    {"THumI", "I humid", 380, 50, 74},
    {"THumO", "O humid", 380, 0, 74},   {"TPres", "Barometer", 280, 0, 99},
    {"TRain", "Rain", 280, 50, 99},     {"TTempI", "I temp", 220, 50, 59},
    {"TTempO", "O temp", 220, 0, 59},   {"TTime", "Time", 0, 50, 59},
    {"TWindS", "Wind", 60, 0, 79},      {"TWindD", "from", 60, 50, 79},
};

// Creation and repaint order: down the columns of the panel, left to right.
constexpr int PanelOrder[TReadoutPanel::Count] = {0, 9, 10, 11, 1, 2, 8, 7, 5, 6, 4, 3};

// The panel shows each reading; the window owns the weather state it reads.
TReading* ReadingOf(TWxData& wx, int index) { return const_cast<TReading*>(&ReadoutReading(wx, index)); }
}  // namespace

int ReadoutInPanelOrder(int n) { return PanelOrder[n]; }

const char* ReadoutName(int index) { return Layout[index].Name; }

const char* ReadoutLabel(int index) { return Layout[index].Label; }

const TReading& ReadoutReading(const TWxData& wx, int index) {
  switch (index) {
    case 0: return wx.Date;
    case 1: return wx.GustS;
    case 2: return wx.GustD;
    case 3: return wx.HumI;
    case 4: return wx.HumO;
    case 5: return wx.Pres;
    case 6: return wx.Rain;
    case 7: return wx.TempI;
    case 8: return wx.TempO;
    case 9: return wx.Time;
    case 10: return wx.WindS;
    default: return wx.WindD;
  }
}

TReadoutPanel::TReadoutPanel(TWindow* parent, TWxData& wx) {
  for (int i : PanelOrder) {
    const TReadoutLayout& l = Layout[i];
    Readouts[i] = new TValueLabel(parent, l.Name, FramedWindowAttr(l.X, l.Y, l.W, ReadoutHeight, "WxText"),
                                  l.Label, ReadingOf(wx, i));
  }
}

TReadoutPanel::~TReadoutPanel() {
  for (TValueLabel*& r : Readouts) {
    delete r;
    r = nullptr;
  }
}

void TReadoutPanel::Refresh() {
  for (int i : PanelOrder)
    if (Readouts[i]) Readouts[i]->Refresh();
}
