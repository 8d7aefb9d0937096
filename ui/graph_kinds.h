// SPDX-License-Identifier: GPL-3.0-or-later
// The four day graphs of the program: what each plots and how it is scaled. The graph
// dialogs and the web page's graphs are both made from this table.
#pragma once
#include <string>

#include "ui/graph_window.h"

class TDaySet;
class TWxData;

struct TGraphKind {
  const char* Name;   // "pressure": the graph's name in the web page's addresses
  const char* Title;      // as the dialog's caption shows it, its spelling kept
  const char* PageTitle;  // as the web page and its graphs show it, spelt right
  const TDaySeries& (*Series)(const TDaySet& day);
  uint16 FloorAtZero;
  uint16 ScaleDivisor;
  // The unit of the graph's values, as the reading of the same quantity prints it.
  std::string (*Unit)(const TWxData& wx);
};

constexpr int GraphKindCount = 4;
// Pressure, outdoor temperature, indoor temperature, wind speed.
extern const TGraphKind GraphKinds[GraphKindCount];

// What a graph of kind plots of day.
TGraphSource GraphSourceOf(const TGraphKind& kind, const TDaySet& day);
// The graph window's size and frame, as its dialog holds it: 320 by 140 dialog units
// of the system font from the top-left corner of the client area.
TD3WindowAttr GraphWindowAttr();
