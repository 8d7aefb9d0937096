// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "tests/ui/draw_log.h"
#include "ui/d3window.h"

using headless::TDrawCall;
using headless::TOp;

namespace {
// Paints bevelled windows on the headless platform and compares the recorded pen strokes, point by
// point, with the expected frame. The reduced flags, the class data and the pen count are read
// from the window object or the platform instead, without a paint. Child windows are locals of the
// tests under the fixture's parent, which SetUp creates before them and which outlives them.
constexpr TColor White = RGB(255, 255, 255);
constexpr TColor Black = RGB(0, 0, 0);

TD3WindowAttr Attr(int16 w, int16 h, uint16 flags, const char* cls = "TestD3") {
  TD3WindowAttr a;
  a.W = w;
  a.H = h;
  a.Flags = flags;
  a.ClassName = cls;
  return a;
}

struct Fixture : ::testing::Test {
  TWindow parent{nullptr, "parent"};
  void SetUp() override { parent.Create(); }
};
}  // namespace

using D3Window = Fixture;

// A GDI line leaves its end point unpainted, so strokes that meet share a corner: outer left stops
// short of (0,0) and outer top starts there. Edges lie at W - 1 = 99 and H - 1 = 39, the inner
// bevel 2 pixels further in. Order counts, since the later black bottom covers the white pixel at
// (0,39).
TEST_F(D3Window, FullFrameLeavesEveryEndPointUnpainted) {
  TD3Window w(&parent, "pane", Attr(100, 40, 0x1F));
  w.Create();
  headless::Paint(w);
  std::vector<TSeg> expected = {
      {0, 39, 0, 0, White},   // outer left, raised
      {0, 0, 99, 0, White},   // outer top
      {3, 37, 97, 37, White}, // inner bottom, sunken
      {97, 37, 97, 2, White}, // inner right
      {0, 39, 99, 39, Black}, // outer bottom
      {99, 39, 99, 0, Black}, // outer right
      {2, 37, 2, 2, Black},   // inner left
      {2, 2, 96, 2, Black},   // inner top
  };
  EXPECT_EQ(Segments(headless::DrawLog(w)), expected);
}

TEST_F(D3Window, SizeCheckDropsEdgesThatDoNotFit) {
  struct Case {
    int16 w, h;
    uint16 flags, expected;
  } cases[] = {
      {2, 40, 0x1F, 0x19},   // too narrow for the inner bevel: no left/right
      {2, 0, 0x1F, 0x10},    // and no height either: only the double flag stays
      {3, 3, 0x1F, 0x1F},    // exactly enough
      {0, 10, 0x0F, 0x09},   // single bevel needs 1
      {1, 1, 0x0F, 0x0F},
      {5, 5, 0x00, 0x00},
  };
  // FrameFlags is already reduced after construction. Width decides on left and right, height on
  // top and bottom: the double bevel needs 3 pixels, the single one 1. Width 2 with 0x1F thus
  // loses 0x06 and leaves 0x19.
  for (const auto& c : cases) {
    TD3Window w(&parent, "pane", Attr(c.w, c.h, c.flags));
    EXPECT_EQ(w.FrameFlags(), c.expected) << c.w << "x" << c.h << " flags " << c.flags;
  }
}

TEST_F(D3Window, NoFlagsPaintNothingAndPartialFlagsMoveInstead) {
  TD3Window none(&parent, "none", Attr(50, 20, 0));
  none.Create();
  headless::Paint(none);
  EXPECT_TRUE(headless::DrawLog(none).empty());

  // Bottom and right only: the left/top moves keep the pen where the next edge starts.
  TD3Window br(&parent, "br", Attr(50, 20, D3_BOTTOM | D3_RIGHT));
  br.Create();
  headless::Paint(br);
  std::vector<TSeg> expected = {{0, 19, 49, 19, Black}, {49, 19, 49, 0, Black}};
  EXPECT_EQ(Segments(headless::DrawLog(br)), expected);
}

TEST_F(D3Window, SeparatorIsEtchedAroundTheRow) {
  TD3Window dbl(&parent, "dbl", Attr(59, 49, 0x1F));
  TD3Window single(&parent, "single", Attr(59, 49, 0x0F));
  dbl.Create();
  single.Create();
  // The row itself stays unpainted between white at 24 and black at 26. The ends keep clear of the
  // frame: with W 59 the double bevel gives x 3 to 56, the single one 1 to 58.
  dbl.DrawSeparator(25);
  single.DrawSeparator(25);
  std::vector<TSeg> d = {{3, 24, 56, 24, White}, {3, 26, 56, 26, Black}};
  std::vector<TSeg> s = {{1, 24, 58, 24, White}, {1, 26, 58, 26, Black}};
  EXPECT_EQ(Segments(headless::DrawLog(dbl)), d);
  EXPECT_EQ(Segments(headless::DrawLog(single)), s);
}

TEST_F(D3Window, ClassNameDefaultsAndFirstBackgroundWins) {
  TD3Window unnamed(&parent, "u", Attr(10, 10, 0, nullptr));
  EXPECT_STREQ(unnamed.GetClassName(), "D3Window");

  TD3WindowAttr grey = Attr(10, 10, 0, "SharedBackgroundClass");
  grey.Background = RGB(192, 192, 192);
  TD3WindowAttr red = grey;
  red.Background = RGB(255, 0, 0);
  TD3Window first(&parent, "first", grey);
  TD3Window second(&parent, "second", red);
  // The order of these two calls matters: the first window resolved fixes the background for the
  // shared class name, and the second gets grey although it asked for red.
  EXPECT_EQ(ResolveWindowClass(first).Background, RGB(192, 192, 192));
  EXPECT_EQ(ResolveWindowClass(second).Background, RGB(192, 192, 192));
}

TEST_F(D3Window, PensAreReleasedWithTheWindow) {
  int before = LiveGdiObjects();
  {
    TD3Window w(&parent, "pane", Attr(10, 10, 0x1F));
    EXPECT_EQ(LiveGdiObjects(), before + 2);
  }
  EXPECT_EQ(LiveGdiObjects(), before);
}
