// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "ui/text_line.h"

using headless::TDrawCall;
using headless::TOp;

namespace {
// Sets text on two framed lines of different height and reads back the text calls each paint
// records. Paint picks the font, cuts the text to the width and adds a second line if the height
// allows, while SetText just stores and invalidates. Whole draw calls are returned here, since
// face, size and mode are checked as well as position.
std::vector<TDrawCall> Texts(TWindow& w) {
  std::vector<TDrawCall> out;
  for (const auto& c : headless::DrawLog(w))
    if (c.Op == TOp::TextOut) out.push_back(c);
  return out;
}

TD3WindowAttr LineAttr(int16 y, int16 h, const char* cls) {
  TD3WindowAttr a;
  a.Y = y;
  a.W = 454;
  a.H = h;
  a.Flags = 0x1F;
  a.ClassName = cls;
  return a;
}

// The two windows differ in height, 19 against 39, which alone decides on wrapping. The parent is
// declared first because both take its address when they are built.
struct TextLineTest : ::testing::Test {
  TWindow parent{nullptr, "main"};
  TTextLine status{&parent, "Status", LineAttr(140, 19, "StatusText")};
  TTextLine tnc{&parent, "TNCoutput", LineAttr(100, 39, "TNCText")};
  void SetUp() override { parent.Create(); }
  // The headless font is half as wide as high: the 7/8 Arial of a 16-pixel system
  // font is 14 high and 7 wide, so 63 characters fit into 454 - 8 pixels.
  std::string Long = std::string(63, 'a') + std::string(63, 'b') + "cc";
};
}  // namespace

TEST_F(TextLineTest, FontIsSevenEighthsOfTheSystemFontInArial) {
  headless::Paint(status);
  status.SetText("x");
  // Drops what was drawn so far, so that exactly one text call is left to check. Its Width field
  // carries the font height: 16 * 7 / 8 = 14.
  headless::DrawLog(status).clear();
  headless::Paint(status);
  auto t = Texts(status);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].Face, "Arial");
  EXPECT_EQ(t[0].Width, 14);
  EXPECT_EQ(t[0].Mode, TRANSPARENT);
}

TEST_F(TextLineTest, EmptyTextDrawsOnlyTheFrame) {
  headless::Paint(tnc);
  EXPECT_TRUE(Texts(tnc).empty());
  EXPECT_FALSE(headless::DrawLog(tnc).empty());  // the frame
}

TEST_F(TextLineTest, ShortTextIsOneLineEvenInATallWindow) {
  tnc.SetText("Found TNC.");
  headless::Paint(tnc);
  auto t = Texts(tnc);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].X, 4);
  EXPECT_EQ(t[0].Y, 2);
  EXPECT_EQ(t[0].Text, "Found TNC.");
}

TEST_F(TextLineTest, LongTextWrapsOnceInTheTncLineAndNotInTheStatusLine) {
  tnc.SetText(Long.c_str());
  status.SetText(Long.c_str());
  headless::Paint(tnc);
  headless::Paint(status);
  auto two = Texts(tnc);
  // A second line needs more height than 2 * 14 + 6 = 34, which 39 passes and 19 does not. Each
  // line takes 446 / 7 = 63 characters, rounded down.
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].Text, std::string(63, 'a'));
  EXPECT_EQ(two[1].X, 4);
  EXPECT_EQ(two[1].Y, 18);  // line height 14 + 4
  EXPECT_EQ(two[1].Text, std::string(63, 'b'));  // "cc" is not shown
  auto one = Texts(status);
  ASSERT_EQ(one.size(), 1u);  // 19 <= 2 * 14 + 6
  EXPECT_EQ(one[0].Text, std::string(63, 'a'));
}

TEST_F(TextLineTest, SetTextStoresCutsAndInvalidatesWithoutDrawing) {
  status.Create();
  headless::DrawLog(status).clear();
  headless::ResetInvalidations(status);
  std::string huge(300, 'z');
  status.SetText("first");
  status.SetText(huge.c_str());
  EXPECT_EQ(std::string(status.GetText()), std::string(127, 'z'));
  EXPECT_TRUE(headless::DrawLog(status).empty());
  // Each SetText asks for its own repaint. The erase is needed because text is drawn transparent:
  // without it the old letters would show through the new ones.
  EXPECT_EQ(headless::Invalidations(status).Count, 2);
  EXPECT_TRUE(headless::Invalidations(status).LastErase);
  status.SetText(nullptr);
  EXPECT_STREQ(status.GetText(), "");
}

TEST_F(TextLineTest, NarrowWindowDoesNotHang) {
  TD3WindowAttr a = LineAttr(0, 39, "TNCText");
  // Less than the 8 pixels of margin, so no character fits. Wrapping must still end though it
  // makes no progress, and the first line comes out empty.
  a.W = 4;
  TTextLine tiny(&parent, "tiny", a);
  tiny.Create();
  tiny.SetText("abc");
  headless::Paint(tiny);
  auto t = Texts(tiny);
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t[0].Text, "");
}
