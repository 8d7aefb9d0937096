// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window's layout, scale and slot drawing, on a recording device context
// with dialog base units 8 by 16 (a 640 by 280 window).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "tests/ui/draw_log.h"
#include "ui/graph_dialog.h"
#include "weather/day_series.h"

namespace {
// Feeds day series into a graph window and checks the scale it picks, the strokes and labels it
// paints, and whether an update draws at once or asks for a repaint. Make builds the graph over a
// series the test still owns, so values added later are seen by the next UpdateSlot or paint. The
// recorded strokes are then sorted by colour, width and position into grid lines, ticks and bars.
// Tests that count invalidations or look at fresh drawing reset those records just before the step
// they examine.
constexpr TColor Black = RGB(0, 0, 0);
constexpr TColor Green = RGB(0x40, 0xFF, 0x40);
constexpr TColor LightRed = RGB(0xFF, 0x60, 0x60);

TD3WindowAttr GraphAttr() {
  TD3WindowAttr a;
  a.W = 640;
  a.H = 280;
  a.Flags = 0x1F;
  a.ClassName = "WxGraph";
  return a;
}

struct GraphTest : ::testing::Test {
  TWindow Parent{nullptr, "dialog"};
  TStatSeries Series;
  TWindSeries Wind;
  void SetUp() override { Parent.Create(); }

  // The graph keeps a pointer to the series, so the series must outlive it. Data present at this
  // point sets the first scale; later data changes it only through UpdateSlot or Rescale. The
  // invalidations from creation are cleared so that counts start at 0.
  std::unique_ptr<TGraphWindow> Make(const TDaySeries& s, uint16 floor = 0) {
    TGraphSource src;
    src.Series = &s;
    src.FloorAtZero = floor;
    src.ScaleDivisor = 10;
    auto g = std::make_unique<TGraphWindow>(&Parent, "Graph", GraphAttr(), src);
    g->Create();
    headless::ResetInvalidations(*g);
    return g;
  }
  // The log is emptied first, so the result holds one complete paint and nothing from creation or
  // earlier updates.
  static std::vector<TSeg> PaintSegments(TGraphWindow& g) {
    headless::DrawLog(g).clear();
    headless::Paint(g);
    return Segments(headless::DrawLog(g));
  }
  static std::vector<TText> PaintTexts(TGraphWindow& g) {
    headless::DrawLog(g).clear();
    headless::Paint(g);
    return Texts(headless::DrawLog(g));
  }
};

// Horizontal grid lines as the y of each.
// A day with `high` in slot 10 and `low` in a later slot: a wind series for a floored
// graph, a plain one otherwise.
struct TTwoValues {
  // Slot 10 must come before lowSlot, since the tests rely on bars[1] being the low value. The
  // graph points into this object, so it has to stay alive as long as the graph.
  TTwoValues(int16 high, int16 lowSlot, int16 low, uint16 floor) : Floor(floor) {
    if (floor) {
      Wind.TakeWind(10, high, 90);
      Wind.TakeWind(lowSlot, low, 180);
    } else {
      Stat.Add(10, high);
      Stat.Add(lowSlot, low);
    }
  }
  const TDaySeries& Series() const { return Floor ? static_cast<const TDaySeries&>(Wind) : Stat; }
  TStatSeries Stat;
  TWindSeries Wind;
  uint16 Floor;
};

// Vertical grid lines have the same colour, so equal y at both ends tells the horizontal ones
// apart.
std::vector<int> GridRows(const std::vector<TSeg>& segs) {
  std::vector<int> ys;
  for (const auto& s : segs)
    if (s.color == LightRed && s.y0 == s.y1) ys.push_back(s.y0);
  return ys;
}

// Value ticks: short black lines from x 36 to 44.
std::vector<int> ValueTicks(const std::vector<TSeg>& segs) {
  std::vector<int> ys;
  for (const auto& s : segs)
    if (s.x0 == 36 && s.x1 == 44 && s.y0 == s.y1) ys.push_back(s.y0);
  return ys;
}

// Slot bars: black lines of width 2.
std::vector<TSeg> Bars(const std::vector<TSeg>& segs) {
  // Both conditions are needed: axes are black but 1 wide, and the average dot is 2 wide but
  // green. A slot with a single value still counts, as a bar of no length.
  std::vector<TSeg> bars;
  for (const auto& s : segs)
    if (s.color == Black && s.width == 2) bars.push_back(s);
  return bars;
}

// Turns whole scale values into window rows, with the top of the scale at y 15. For top 1017 and
// step 17, 1015 gives 17 * 2 + 15 = 49 and 1005 gives 17 * 12 + 15 = 219.
std::vector<int> Ys(int top, int ystep, std::vector<int> values) {
  for (int& v : values) v = ystep * (top - v) + 15;
  return values;
}
}  // namespace

TEST_F(GraphTest, TimeAxisTicksGridLabelsAndSlotPositions) {
  // The first and last of the 288 slots, so that the bars mark both ends of the time axis.
  Series.Add(0, 10127);
  Series.Add(287, 10082);
  auto g = Make(Series);
  EXPECT_EQ(g->XStep(), 20);
  EXPECT_EQ(g->PlotHeight(), 240);
  auto segs = PaintSegments(*g);
  // The limits are 1017 and 1003 with 17 pixels a unit: 14 * 17 + 15 = 253.
  const int baseline = 253;

  std::vector<int> ticks, longTicks, grid;
  for (const auto& s : segs) {
    // Slanted or horizontal lines and the 2 wide slot bars are left out, as a bar could otherwise
    // pass for a tick.
    if (s.x0 != s.x1 || s.width != 1) continue;
    if (s.y0 == baseline - 2 && s.y1 == baseline + 2) ticks.push_back(s.x0);
    if (s.y0 == baseline - 4 && s.y1 == baseline + 4) longTicks.push_back(s.x0);
    if (s.color == LightRed && s.y0 == 15 && s.y1 == baseline) grid.push_back(s.x0);
  }
  std::vector<int> all = ticks;
  all.insert(all.end(), longTicks.begin(), longTicks.end());
  std::sort(all.begin(), all.end());
  std::vector<int> every24;
  // XStep is in tenths of a pixel, so 12 slots of 20 make 24 pixels, one hour. Ticks start an hour
  // in, at 40 + 24 = 64. Long ticks come every 6 hours (40 + 144 = 184) and grid lines every 3 (40
  // + 72 = 112).
  for (int x = 64; x <= 616; x += 24) every24.push_back(x);
  EXPECT_EQ(all, every24);
  EXPECT_EQ(longTicks, (std::vector<int>{184, 328, 472, 616}));
  EXPECT_EQ(grid, (std::vector<int>{112, 184, 256, 328, 400, 472, 544, 616}));
  // Value axis and time axis, with the context's own pen.
  EXPECT_NE(std::find(segs.begin(), segs.end(), TSeg{40, 15, 40, baseline, Black, 1}), segs.end());
  EXPECT_NE(std::find(segs.begin(), segs.end(), TSeg{40, baseline, 616, baseline, Black, 1}),
            segs.end());

  auto texts = PaintTexts(*g);
  for (const TText& hour : {TText{180, 256, "6"}, TText{319, 256, "12"}, TText{463, 256, "18"}})
    EXPECT_NE(std::find(texts.begin(), texts.end(), hour), texts.end()) << hour.text;

  auto bars = Bars(segs);
  ASSERT_EQ(bars.size(), 2u);
  // A slot's x is (slot + 1) * XStep / 10 + 40: slot 0 gives 42 and slot 287 gives 616, the right
  // end of the axis.
  EXPECT_EQ(bars[0].x0, 42);
  EXPECT_EQ(bars[1].x0, 616);
}

TEST_F(GraphTest, ScaleFollowsTheData) {
  // The expected limits are the data in whole units, widened by half their range but at least 5:
  // 45 and -7 differ by 52, so 45 + 26 = 71 and -7 - 26 = -33. YStep is the plot height divided by
  // the new range, rounded down: 240 / 104 = 2. The time axis lies at 0 if that is within the
  // limits, otherwise at the bottom, and no grid line is drawn on it. Labels sit 5 pixels above
  // their row.
  struct Case {
    const char* name;
    int16 high, low;
    uint16 floor;
    int16 top, bottom, ystep;
    int baseline;
    std::vector<int> gridValues;   // horizontal grid lines
    std::vector<int> tickValues;   // value ticks
    std::vector<TText> labels;
  } cases[] = {
      {"pressure", 10127, 10082, 0, 1017, 1003, 17, 253, {1015, 1010, 1005}, {1015, 1010, 1005},
       {{4, 10, "1017"}, {4, 248, "1003"}}},
      {"temperature", 453, -72, 0, 71, -33, 2, 157,
       {70, 60, 50, 40, 30, 20, 10, -10, -20, -30},
       {70, 60, 50, 40, 30, 20, 10, 0, -10, -20, -30},
       {{4, 10, "71"}, {4, 152, "0"}, {4, 218, "-33"}}},
      {"wind, floored at zero", 250, 0, 1, 37, 0, 6, 237, {30, 20, 10}, {30, 20, 10},
       {{4, 10, "37"}, {4, 232, "0"}}},
      {"range 20: label step 5", 200, 100, 0, 25, 5, 12, 255, {25, 20, 15, 10}, {25, 20, 15, 10},
       {{4, 10, "25"}, {4, 250, "5"}}},
      {"range 21: label step 10", 210, 100, 0, 26, 5, 11, 246, {20, 10}, {20, 10},
       {{4, 10, "26"}, {4, 241, "5"}}},
      {"one value everywhere", 500, 500, 0, 55, 45, 24, 255, {55, 50}, {55, 50},
       {{4, 10, "55"}, {4, 250, "45"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTwoValues day(c.high, 200, c.low, c.floor);
    auto g = Make(day.Series(), c.floor);
    EXPECT_EQ(g->Top(), c.top);
    EXPECT_EQ(g->Bottom(), c.bottom);
    EXPECT_EQ(g->YStep(), c.ystep);
    auto segs = PaintSegments(*g);
    EXPECT_EQ(GridRows(segs), Ys(c.top, c.ystep, c.gridValues));
    EXPECT_EQ(ValueTicks(segs), Ys(c.top, c.ystep, c.tickValues));
    auto texts = PaintTexts(*g);
    // Relies on the three hour labels being the last texts painted; what remains is top, zero
    // where shown, and bottom.
    std::vector<TText> values(texts.begin(), texts.end() - 3);  // less the hour labels
    EXPECT_EQ(values, c.labels);
    EXPECT_NE(std::find(segs.begin(), segs.end(), TSeg{40, c.baseline, 616, c.baseline, Black, 1}),
              segs.end())
        << "time axis";
  }
}

TEST_F(GraphTest, SlotIsABarAndAnAverageDot) {
  Series.Add(10, 10127);
  Series.Add(10, 10082);  // average 10104
  auto g = Make(Series);
  headless::DrawLog(*g).clear();
  // Worked through for the high value: (10170 - 10127) * 17 / 10 = 73, plus 15 is 88. The low
  // gives 149 + 15 = 164 and the average 112 + 15 = 127. The dot is a line that ends where it
  // starts.
  g->UpdateSlot(10);
  // x = 11 * 20 / 10 + 40; y = (top * 10 - value) * 17 / 10 + 15 for top 1017.
  std::vector<TSeg> expected = {{62, 88, 62, 164, Black, 2}, {62, 127, 62, 127, Green, 2}};
  EXPECT_EQ(Segments(headless::DrawLog(*g)), expected);
  EXPECT_EQ(headless::Invalidations(*g).Count, 0);
  // The same slot again draws over the old bar; nothing else changes.
  headless::DrawLog(*g).clear();
  g->UpdateSlot(10);
  EXPECT_EQ(Segments(headless::DrawLog(*g)), expected);
}

TEST_F(GraphTest, EmptySeriesDrawsOnlyTheFrame) {
  auto g = Make(Series);
  // With no slot filled, the limits stay 0 and 0, and a repaint request would have nothing new to
  // show.
  g->Rescale();
  EXPECT_EQ(g->Top(), 0);
  EXPECT_EQ(g->Bottom(), 0);
  EXPECT_EQ(headless::Invalidations(*g).Count, 0) << "no repaint without data";
  auto segs = PaintSegments(*g);
  EXPECT_EQ(segs.size(), 8u) << "the two bevels";
  EXPECT_TRUE(Texts(headless::DrawLog(*g)).empty());
}

TEST_F(GraphTest, ZerosIntoAGraphWithoutScaleStayInvisible) {
  auto g = Make(Series);
  Series.Add(5, 0);
  headless::DrawLog(*g).clear();
  // The value is inside the limits, so no rescale is triggered, and a scale of range 0 has no room
  // to draw in. The graph keeps showing just its frame until a value other than 0 arrives.
  g->UpdateSlot(5);
  EXPECT_EQ(headless::Invalidations(*g).Count, 0) << "0 lies within the limits 0..0";
  EXPECT_EQ(g->Top(), 0);
  EXPECT_EQ(PaintSegments(*g).size(), 8u);
}

TEST_F(GraphTest, SlotOutsideTheLimitsRescalesInsteadOfDrawing) {
  Series.Add(0, 10127);
  Series.Add(1, 10082);
  auto g = Make(Series);
  // The second value must lie outside the scale the first one leaves. 10300 with 10082 gives 1030
  // + 11 = 1041 and 1008 - 11 = 997, and 9800 is below 9970. Slots 2 and 3 follow the filled ones,
  // so the limits alone cause the repaint.
  for (int16 value : {int16(10300), int16(9800)}) {
    SCOPED_TRACE(value);
    const int16 slot = value > 10000 ? 2 : 3;
    Series.Add(slot, value);
    headless::ResetInvalidations(*g);
    headless::DrawLog(*g).clear();
    g->UpdateSlot(slot);
    EXPECT_TRUE(Bars(Segments(headless::DrawLog(*g))).empty()) << "not drawn in the old scale";
    EXPECT_EQ(headless::Invalidations(*g).Count, 1);
    EXPECT_TRUE(headless::Invalidations(*g).LastErase);
    EXPECT_LE(g->Bottom() * 10, value);
    EXPECT_GE(g->Top() * 10, value);
    // The repaint draws it, and finds every slot in the new limits.
    headless::ResetInvalidations(*g);
    // Slots 0 up to the new one are all filled, so slot 2 must give 3 bars and slot 3 must give 4.
    EXPECT_EQ(Bars(PaintSegments(*g)).size(), static_cast<size_t>(slot + 1));
    EXPECT_EQ(headless::Invalidations(*g).Count, 0);
  }
}

TEST_F(GraphTest, SlotBeforeTheLastRepaintsTheWholeWindow) {
  Series.Add(50, 700);
  Series.Add(10, 710);
  auto g = Make(Series);
  // Makes 50 the last slot drawn. Both values fit the limits 76 and 65, so the repaint that
  // follows comes from going back to slot 10 and not from the scale.
  g->UpdateSlot(50);
  headless::DrawLog(*g).clear();
  g->UpdateSlot(10);
  EXPECT_EQ(headless::Invalidations(*g).Count, 1);
  EXPECT_TRUE(headless::Invalidations(*g).LastErase);
  EXPECT_TRUE(Segments(headless::DrawLog(*g)).empty()) << "the repaint draws, not UpdateSlot";
  // Going forward from there draws at once again.
  g->UpdateSlot(50);
  // The step back made 10 the last slot, even though no paint has run since, so 50 counts as
  // forward again.
  EXPECT_EQ(Bars(Segments(headless::DrawLog(*g))).size(), 1u);
}

// Garbled records must not leave a graph repainting for ever: after a rescale every
// slot lies within the limits.
TEST_F(GraphTest, GarbledValuesRescaleOnceAndThenDraw) {
  // By the margin used in the scale cases, 32000 and -32000 give a top of 3200 + 3200 = 6400.
  // Times 10 that is 64000, more than an int16 holds, so a comparison in 16 bits could find the
  // slot outside its own limits after each rescale.
  struct Case {
    const char* name;
    int16 high, low;
    uint16 floor;
  } cases[] = {
      {"limits beyond 16 bits when multiplied back", 32000, -32000, 0},
      {"a negative wind speed in a floored graph", 300, -1200, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTwoValues day(c.high, 20, c.low, c.floor);
    auto g = Make(day.Series(), c.floor);
    auto bars = Bars(PaintSegments(*g));
    EXPECT_EQ(headless::Invalidations(*g).Count, 0) << "paint asked for another paint";
    EXPECT_EQ(bars.size(), 2u);
    if (c.floor) {
      EXPECT_EQ(g->Bottom(), 0);
      // With the bottom at 0 the time axis is the row of value 0. The bar for -1200 is held to
      // that row and shrinks to a single point.
      const int axis = g->Top() * g->YStep() + 15;
      EXPECT_EQ(bars[1].y0, axis) << "drawn at the axis, not below it";
      EXPECT_EQ(bars[1].y1, axis);
    }
  }
}

TEST_F(GraphTest, PensAreReleasedWithTheWindow) {
  const int before = LiveGdiObjects();
  {
    auto g = Make(Series);
    EXPECT_EQ(LiveGdiObjects(), before + 5);  // frame pens and the three graph pens
  }
  EXPECT_EQ(LiveGdiObjects(), before);
}

TEST(GraphDialog, HoldsAGraphOf320By140DialogUnits) {
  TWindow main(nullptr, "Skelvane");
  main.Create();
  // Static because the registration takes its address and is not undone at the end of the test. At
  // base units 8 by 16, 320 units make 320 * 8 / 4 = 640 pixels and 140 make 140 * 16 / 8 = 280.
  static const TDialogTemplate tmpl{"TestGraphDialog", "Wx Graph", 5, 16, 320, 140, {}};
  RegisterDialog(&tmpl);
  TStatSeries series;
  series.Add(3, 700);
  TGraphSource src{&series, 0, 10};
  TGraphDialog d(&main, "TestGraphDialog", "Indoor Temperature", src, 202);
  EXPECT_EQ(d.GetCaption(), "Indoor Temperature");
  ASSERT_NE(d.Graph, nullptr);
  EXPECT_EQ(d.Graph->Parent, &d);
  EXPECT_EQ(d.Graph->Attr.X, 0);
  EXPECT_EQ(d.Graph->Attr.Y, 0);
  EXPECT_EQ(d.Graph->Attr.W, 640);
  EXPECT_EQ(d.Graph->Attr.H, 280);
  EXPECT_EQ(d.Graph->FrameFlags(), 0x1F);
  EXPECT_STREQ(d.Graph->GetClassName(), "WxGraph");
  EXPECT_EQ(d.Graph->Title, "Graph");
  // The single value 700 is 70 in whole units, plus the least margin of 5. The series therefore
  // has to be filled before the dialog is built.
  EXPECT_EQ(d.Graph->Top(), 75) << "scaled at construction";
  EXPECT_EQ(d.Attr.W, 640);
  EXPECT_EQ(d.Attr.H, 280);
  ASSERT_TRUE(d.CreateModeless());
  EXPECT_TRUE(d.IsVisible());
  EXPECT_TRUE(d.Graph->IsCreated());
}
