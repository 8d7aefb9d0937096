// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_kinds.h"

#include "platform/metrics.h"
#include "weather/wxdata.h"

namespace {
// The graph's size in dialog units; a base unit is 4 dialog units across and 8 down.
constexpr int GraphWidthDu = 320;
constexpr int GraphHeightDu = 140;

}  // namespace

// The series accessors spell out a reference return type: without it the lambdas would return
// copies, and GraphSourceOf needs the address of the series inside the day set. Only wind speed is
// floored at zero.
const TGraphKind GraphKinds[GraphKindCount] = {
    {"pressure", "Barametric Pressure", "Barometric Pressure",
     [](const TDaySet& d) -> const TDaySeries& { return d.Pressure; }, 0, 10,
     [](const TWxData& wx) { return std::string(wx.Pres.Unit); }},
    {"outdoor", "Outdoor Teperature", "Outdoor Temperature",
     [](const TDaySet& d) -> const TDaySeries& { return d.TempOutdoor; }, 0, 10,
     [](const TWxData& wx) { return std::string(1, wx.TempO.Unit); }},
    {"indoor", "Indoor Temperature", "Indoor Temperature",
     [](const TDaySet& d) -> const TDaySeries& { return d.TempIndoor; }, 0, 10,
     [](const TWxData& wx) { return std::string(1, wx.TempI.Unit); }},
    {"wind", "Wind Speed", "Wind Speed",
     [](const TDaySet& d) -> const TDaySeries& { return d.WindSpeed; }, 1, 10,
     [](const TWxData& wx) { return std::string(wx.WindS.Unit); }},
};

// The source points into day, so day must outlive any graph made from it.
TGraphSource GraphSourceOf(const TGraphKind& kind, const TDaySet& day) {
  TGraphSource source;
  source.Series = &kind.Series(day);
  source.FloorAtZero = kind.FloorAtZero;
  source.ScaleDivisor = kind.ScaleDivisor;
  return source;
}

TD3WindowAttr GraphWindowAttr() {
  const TDialogUnits du = GetDialogBaseUnits();
  // The product is cut to 16 bits before the division, so it must stay within 32767: du.x may be
  // at most 102 and du.y at most 234. Base units of 8 by 16 give 2560 / 4 = 640 by 2240 / 8 = 280
  // pixels.
  const int16 w = static_cast<int16>(static_cast<int16>(du.x * GraphWidthDu) / DuPerBaseUnitX);
  const int16 h = static_cast<int16>(static_cast<int16>(du.y * GraphHeightDu) / DuPerBaseUnitY);
  return FramedWindowAttr(0, 0, w, h, "WxGraph");
}
