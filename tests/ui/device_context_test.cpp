// SPDX-License-Identifier: GPL-3.0-or-later
// Contexts fetched outside paint: the window keeps one and hands it out again, so it
// must come back as a fresh context each time.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"

TEST(FetchedContext, ComesBackFreshAndASecondOneCanBeHadMeanwhile) {
  TWindow w(nullptr, "w");
  EXPECT_EQ(w.GetDC(), nullptr) << "no context before the window exists";
  w.Create();
  HPEN red = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
  TDC* first = nullptr;
  {
    TDCPtr dc = w.GetDC();
    ASSERT_NE(dc, nullptr);
    first = dc.get();
    dc->SelectObject(red);
    dc->MoveTo(5, 6);
    dc->SetBkMode(TRANSPARENT);
    // Fetched while the first is out: a context of its own, with the fresh state.
    TDCPtr other = w.GetDC();
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other.get(), first);
    other->LineTo(1, 1);
  }
  TDCPtr again = w.GetDC();
  EXPECT_EQ(again.get(), first) << "the kept context is handed out again";
  EXPECT_EQ(again->GetCurrentPosition().x, 0);
  EXPECT_EQ(again->GetCurrentPosition().y, 0);
  EXPECT_EQ(again->SetBkMode(OPAQUE), OPAQUE);
  again->LineTo(2, 2);
  // Both lines with the black stock pen: the red one was not left selected.
  std::vector<headless::TDrawCall> lines;
  for (const auto& c : headless::DrawLog(w))
    if (c.Op == headless::TOp::LineTo) lines.push_back(c);
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& l : lines) {
    EXPECT_EQ(l.Color, RGB(0, 0, 0));
    EXPECT_EQ(l.Width, 1);
  }
  again.reset();
  DeleteObject(red);
}
