// SPDX-License-Identifier: GPL-3.0-or-later
// The real window under Xvfb: the layout on screen and the close on SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "tests/e2e/harness.h"
#include "tests/support/pty.h"

#include <map>

namespace {
constexpr unsigned Grey = 0xC0C0C0;
constexpr unsigned Black = 0x000000;
constexpr unsigned White = 0xFFFFFF;
constexpr unsigned StopRed = 0xCC0000;  // the stop icon of a box

// The client area's top: the row where the first readout's frame starts.
int FindClientTop(const TImage& img) {
  for (int y = 0; y + 160 < img.Height; ++y)
    if (img.Pixel(0, y) == White && img.Pixel(50, y + 12) == Grey && img.Pixel(58, y + 10) == Black &&
        img.Pixel(10, y + 48) == Black)
      return y;
  return -1;
}

}  // namespace

TEST(MainWindowE2E, LayoutOnScreenAndExitOnSigterm) {
  TXvfb x;
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  TScratchDir dir;
  // A station that sends a record every 300 ms from the computer's clock.
  TSimulator sim(StationSimPath(), {"--interval-ms", "300"}, "/tmp");
  ASSERT_FALSE(sim.Path().empty()) << "the station simulator gave no device";
  TChild program({ProgramPath()}, StationEnv(x.Display(), sim.Path()), dir.Path());

  TImage img;
  int top = -1;
  ASSERT_TRUE(WaitFor(15000, [&] {
    return Screenshot(x.Display(), img) && (top = FindClientTop(img)) >= 0;
  })) << "the readout panel never appeared; screen in " << SKELVANE_BUILD_DIR << "/e2e-main-window-missing.png"
     << (Screenshot(x.Display(), img, std::string(SKELVANE_BUILD_DIR) + "/e2e-main-window-missing.png") ? "" : " (no screenshot)");
  // Until the station is found the readouts show no station's values; the records taken
  // after it was found change them (the wind alone changes from record to record).
  const TImage first = img;
  ASSERT_TRUE(WaitFor(15000, [&] {
    return Screenshot(x.Display(), img) && FindClientTop(img) == top && Changed(first, img, 0, top, 454, top + 90);
  })) << "the readouts never changed";
  ASSERT_TRUE(Screenshot(x.Display(), img, std::string(SKELVANE_BUILD_DIR) + "/e2e-main-window.png"));
  top = FindClientTop(img);
  ASSERT_GE(top, 0);

  // Readouts: frames of the first and last column in both rows.
  EXPECT_EQ(img.Pixel(0, top + 50), White);        // "Time": outer left edge
  EXPECT_EQ(img.Pixel(58, top + 60), Black);       // its outer right edge
  EXPECT_EQ(img.Pixel(380, top), White);           // "O humid": outer top
  EXPECT_EQ(img.Pixel(453, top + 10), Black);      // its outer right edge
  EXPECT_EQ(img.Pixel(59, top + 20), White);       // the one-pixel gap shows the window
  EXPECT_EQ(img.Pixel(2, top + 20), Black);        // inner sunken left edge
  // TNC line at y 100, status line at y 140.
  EXPECT_EQ(img.Pixel(10, top + 100), White);
  EXPECT_EQ(img.Pixel(10, top + 138), Black);
  EXPECT_EQ(img.Pixel(10, top + 140), White);
  EXPECT_EQ(img.Pixel(10, top + 158), Black);
  EXPECT_EQ(img.Pixel(440, top + 150), Grey);
  // Some text is drawn in the status line.
  int dark = 0;
  for (int y = top + 142; y < top + 157; ++y)
    for (int xx = 4; xx < 300; ++xx)
      if (img.Pixel(xx, y) != Grey && (img.Pixel(xx, y) & 0xFF) < 0x60) ++dark;
  EXPECT_GT(dark, 20) << "no status text";

  EXPECT_EQ(program.Stop(SIGTERM), 0);
  sim.Process().Stop(SIGTERM);
}

TEST(MainWindowE2E, NoPortShowsTheBoxAndSigintStillExitsCleanly) {
  TXvfb x;
  ASSERT_TRUE(x.Ok());
  TScratchDir dir;
  TChild program({ProgramPath()}, StationEnv(x.Display(), "/nonexistent/skelvane-com1"), dir.Path());
  // The box: one window of that caption, the stop icon and a line of text beside it.
  std::vector<TShownWindow> boxes;
  ASSERT_TRUE(WaitFor(15000, [&] { return !(boxes = ShownWindows(x.Display(), "^Error$")).empty(); }))
      << "no box";
  ASSERT_EQ(boxes.size(), 1u);
  const TShownWindow& box = boxes[0];
  TImage img;
  ASSERT_TRUE(Screenshot(x.Display(), img, std::string(SKELVANE_BUILD_DIR) + "/e2e-no-port-box.png"));
  ASSERT_LE(box.X + box.Width, img.Width);
  ASSERT_LE(box.Y + box.Height, img.Height);
  EXPECT_EQ(img.Pixel(box.X + 22, box.Y + 32), StopRed) << "no stop icon";
  int dark = 0;
  for (int y = box.Y + 16; y < box.Y + 48; ++y)
    for (int xx = box.X + 64; xx < box.X + box.Width - 16; ++xx) dark += (img.Pixel(xx, y) & 0xFF) < 0x60 ? 1 : 0;
  EXPECT_GT(dark, 100) << "no text in the box";

  // The box waits for the operator; the signal closes the program as the system close does.
  EXPECT_TRUE(program.Running());
  EXPECT_EQ(program.Stop(SIGINT), 0);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"SKELVANE.LCK"}) << "nothing is saved";
}
