// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "ui/readout_panel.h"
#include "ui/value_label.h"
#include "weather/wxdata.h"

using headless::TOp;

namespace {
// Holds a main window, the weather data and the readout panel that shows it, so a test can change
// a raw value, paint or refresh, and check what the headless backend logged. The panel is built
// before Main is created and puts its labels among Main's children. Members are destroyed in
// reverse order, so the panel goes before the data it was given and the window goes last; keep the
// declarations in this order.
struct Readouts : ::testing::Test {
  TWindow Main{nullptr, "Skelvane"};
  std::unique_ptr<TWxData> Wx;
  std::unique_ptr<TReadoutPanel> Panel;
  void SetUp() override {
    Wx = std::make_unique<TWxData>();
    Panel = std::make_unique<TReadoutPanel>(&Main, *Wx);
    Main.Create();
  }
  // The texts one paint of the readout draws, with their positions.
  std::vector<headless::TDrawCall> Paint(TValueLabel& r) {
    // Clearing first leaves exactly one paint in the log, and the log stays filled afterwards, so
    // callers can also look there for the lines drawn.
    headless::DrawLog(r).clear();
    headless::Paint(r);
    std::vector<headless::TDrawCall> texts;
    for (const auto& c : headless::DrawLog(r))
      if (c.Op == TOp::TextOut) texts.push_back(c);
    return texts;
  }
  TValueLabel& Named(const char* name) {
    for (TValueLabel* r : Panel->Readouts)
      if (r->Title == name) return *r;
    // An unknown name ends the test with that name as the message, so callers can use the
    // reference unchecked.
    throw std::runtime_error(name);
  }
};
}  // namespace

TEST_F(Readouts, LayoutAndFreshTexts) {
  struct Row {
    const char* name;
    const char* label;
    int x, y, w;
    const char* text;
  } rows[] = {
      {"TDate", "Date", 0, 0, 59, "01/01"},          {"TTime", "Time", 0, 50, 59, "00:00"},
      {"TWindS", "Wind", 60, 0, 79, "0.0mph"},       {"TWindD", "from", 60, 50, 79, "0deg"},
      {"TGustS", "Gust", 140, 0, 79, "0.0mph"},      {"TGustD", "from", 140, 50, 79, "0deg"},
      {"TTempO", "O temp", 220, 0, 59, "0.0F"},      {"TTempI", "I temp", 220, 50, 59, "0.0F"},
      {"TPres", "Barometer", 280, 0, 99, "0.0mbar"}, {"TRain", "Rain", 280, 50, 99, "0.00in"},
      {"THumO", "O humid", 380, 0, 74, "0.0%"},      {"THumI", "I humid", 380, 50, 74, "0.0%"},
  };
  // The windows are children of the main window in the panel's order.
  ASSERT_EQ(Main.Children.size(), 12u);
  // Each column starts one pixel after the last ends, as in 60 + 79 + 1 = 140, and the rows at 0
  // and 50 leave the same gap below a height of 49.
  for (size_t i = 0; i < 12; ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Main.Children[i]->Title, row.name);
    TValueLabel& r = Named(row.name);
    EXPECT_EQ(r.Attr.X, row.x);
    EXPECT_EQ(r.Attr.Y, row.y);
    EXPECT_EQ(r.Attr.W, row.w);
    EXPECT_EQ(r.Attr.H, 49);
    EXPECT_EQ(r.FrameFlags(), 0x1F);
    EXPECT_STREQ(r.GetClassName(), "WxText");
    auto texts = Paint(r);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, row.label);
    EXPECT_EQ(texts[0].X, 5);
    EXPECT_EQ(texts[0].Y, 5);
    EXPECT_EQ(texts[1].Text, row.text);
    EXPECT_EQ(texts[1].X, 5);
    EXPECT_EQ(texts[1].Y, 28);
    EXPECT_EQ(texts[1].Mode, TRANSPARENT);
  }
  EXPECT_EQ(ResolveWindowClass(Named("TDate")).Background, RGB(192, 192, 192));
}

TEST_F(Readouts, SeparatorSitsUnderTheLabel) {
  TValueLabel& r = Named("TPres");
  Paint(r);
  std::vector<int> rows;
  int lastMoveY = -1;
  for (const auto& c : headless::DrawLog(r)) {
    if (c.Op == TOp::MoveTo) lastMoveY = c.Y;
    // Only a horizontal stroke ending at x 96 at one of the two heights counts, which leaves out
    // other lines of the drawing.
    if (c.Op == TOp::LineTo && c.Y == lastMoveY && c.X == 96 && (c.Y == 24 || c.Y == 26))
      rows.push_back(c.Y);
  }
  EXPECT_EQ(rows, (std::vector<int>{24, 26}));
}

TEST_F(Readouts, NegativeTemperatureAndUnlabelledReadout) {
  // The raw value is in tenths, so -15 must keep its sign and show as -1.5.
  Wx->TempO.Value = -15;
  EXPECT_EQ(Paint(Named("TTempO"))[1].Text, "-1.5F");

  TD3WindowAttr a;
  a.W = 59;
  a.H = 49;
  a.Flags = 0x1F;
  a.ClassName = "WxText";
  // A null label must drop both the label text and the separator, while the value keeps its place
  // at y 28.
  TValueLabel bare(&Main, "bare", a, nullptr, &Wx->Rain);
  bare.Create();
  Wx->Rain.Value = 105;
  auto texts = Paint(bare);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "1.05in");
  EXPECT_EQ(texts[0].Y, 28);
  for (const auto& c : headless::DrawLog(bare))
    EXPECT_FALSE(c.Op == TOp::LineTo && c.Y == 26) << "no separator without a label";
}

TEST_F(Readouts, RefreshInvalidatesOnlyOnAChangedValue) {
  for (TValueLabel* r : Panel->Readouts) headless::ResetInvalidations(*r);
  Panel->Refresh();  // every value still 0
  for (TValueLabel* r : Panel->Readouts) EXPECT_EQ(headless::Invalidations(*r).Count, 0);

  Wx->Pres.Value = 10132;
  // The first call sees 0 become 10132 and invalidates; the second finds nothing new, so the count
  // stays at 1.
  Panel->Refresh();
  Panel->Refresh();  // unchanged the second time
  EXPECT_EQ(headless::Invalidations(Named("TPres")).Count, 1);
  // The value is drawn in transparent mode, so without an erase the old digits would remain under
  // the new ones.
  EXPECT_TRUE(headless::Invalidations(Named("TPres")).LastErase);
  EXPECT_EQ(headless::Invalidations(Named("TRain")).Count, 0);
}
