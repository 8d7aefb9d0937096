// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's graphs are the graph windows painted as SVG: every line and text of
// the picture is where the graph window draws it on the recording context, for the
// cases of the graph window's own tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/headless/headless.h"
#include "tests/web/svg_parse.h"
#include "ui/graph_kinds.h"
#include "weather/day_set.h"
#include "web/graph_svg.h"

namespace {
constexpr TColor Black = RGB(0, 0, 0);
constexpr TColor Green = RGB(0x40, 0xFF, 0x40);
constexpr int Pressure = 0, Outdoor = 1, Indoor = 2, Wind = 3;

struct GraphSvgTest : ::testing::Test {
  TWindow Parent{nullptr, "dialog"};
  void SetUp() override { Parent.Create(); }

  // What the graph window of kind over day draws on the recording context.
  std::vector<headless::TDrawCall> Reference(const TGraphKind& kind, const TDaySet& day) {
    TGraphWindow g(&Parent, "Graph", GraphWindowAttr(), GraphSourceOf(kind, day));
    g.Create();
    headless::DrawLog(g).clear();
    headless::Paint(g);
    return headless::DrawLog(g);
  }
};

// A value into the series of a graph kind: wind comes with its direction.
void Put(TDaySet& day, int kind, int16 slot, int16 value) {
  static TStatSeries TDaySet::*const Stat[] = {&TDaySet::Pressure, &TDaySet::TempOutdoor, &TDaySet::TempIndoor};
  if (kind == Wind)
    day.WindSpeed.TakeWind(slot, value, 90);
  else
    (day.*Stat[kind]).Add(slot, value);
}

std::vector<TSeg> Bars(const std::vector<TSeg>& segs, TColor color) {
  std::vector<TSeg> out;
  std::copy_if(segs.begin(), segs.end(), std::back_inserter(out),
               [&](const TSeg& s) { return s.color == color && s.width == 2; });
  return out;
}
}  // namespace

TEST_F(GraphSvgTest, LinesAndTextsAreThoseOfTheGraphWindow) {
  struct Case {
    const char* name;
    int kind;
    std::vector<std::pair<int16, int16>> values;  // slot, stored value
    size_t bars;                                  // slots with data
  } cases[] = {
      {"pressure over the day", Pressure, {{0, 10127}, {287, 10082}}, 2},
      {"pressure, two values in one slot", Pressure, {{10, 10127}, {10, 10082}}, 1},
      {"outdoor temperature across zero", Outdoor, {{10, 453}, {200, -72}}, 2},
      {"indoor, range 20: label step 5", Indoor, {{10, 200}, {200, 100}}, 2},
      {"indoor, range 21: label step 10", Indoor, {{10, 210}, {200, 100}}, 2},
      {"wind, floored at zero", Wind, {{10, 250}, {200, 0}}, 2},
      {"one value everywhere", Outdoor, {{10, 500}, {200, 500}}, 2},
      {"limits beyond 16 bits when multiplied back", Outdoor, {{10, 32000}, {20, -32000}}, 2},
      {"a negative wind speed in a floored graph", Wind, {{10, 300}, {20, -1200}}, 2},
      {"an empty series: only the frame", Pressure, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDaySet day;
    for (auto [slot, value] : c.values) Put(day, c.kind, slot, value);
    const std::string svg = GraphSvg(GraphKinds[c.kind], day);
    const auto reference = Reference(GraphKinds[c.kind], day);
    const auto segs = SvgSegments(svg);
    EXPECT_EQ(segs, Segments(reference));
    EXPECT_EQ(SvgTexts(svg), Texts(reference));
    EXPECT_EQ(Bars(segs, Black).size(), c.bars);
    EXPECT_EQ(Bars(segs, Green).size(), c.bars) << "an average dot per slot";
    EXPECT_NE(svg.find("width=\"640\" height=\"280\""), std::string::npos);
  }
}

TEST_F(GraphSvgTest, AverageDotIsDrawnWithASquareCap) {
  TDaySet day;
  day.Pressure.Add(10, 10127);
  day.Pressure.Add(10, 10082);
  const std::string svg = GraphSvg(GraphKinds[Pressure], day);
  // The slot test's dot: x 62, y 127 for the average 10104.
  EXPECT_NE(svg.find(R"(<line x1="62" y1="127" x2="62" y2="127" stroke="#40ff40" stroke-width="2" )"
                     R"(stroke-linecap="square"/>)"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find(R"(<line x1="62" y1="88" x2="62" y2="164" stroke="#000000" stroke-width="2"/>)"),
            std::string::npos);
  EXPECT_NE(svg.find(R"(fill="#c0c0c0")"), std::string::npos) << "the window's grey background";
}

TEST_F(GraphSvgTest, PensAreReleasedAfterEachPicture) {
  TDaySet day;
  day.TempOutdoor.Add(3, 700);
  const int before = LiveGdiObjects();
  for (const TGraphKind& kind : GraphKinds) GraphSvg(kind, day);
  EXPECT_EQ(LiveGdiObjects(), before);
}
