// SPDX-License-Identifier: GPL-3.0-or-later
// The four day graphs of the real program after a fast-forward day of the simulated
// station, opened from the Graphs menu with the mouse (xdotool) and photographed.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/support/pty.h"

namespace {
// Without a window manager the main window sits at (0, 0) without a frame: its menu
// bar is the top 25 rows, "Graphs" is its second title, and the pulled-down items
// are 19 rows apart. The graph dialogs stand at 5, 16 dialog units of the main
// window's client area, that is (10, 25 + 32), and are 640 by 280 pixels.
constexpr int GraphsTitleX = 68, TitleY = 12;
constexpr int ItemX = 70;
constexpr int DialogX = 10, DialogY = 57, DialogW = 640, DialogH = 280;
constexpr unsigned Green = 0x40FF40;
constexpr unsigned Black = 0x000000;
constexpr unsigned GridRed = 0xFF6060;
constexpr unsigned Grey = 0xC0C0C0;

struct TGraphItem {
  const char* name;
  int itemY;
};
const TGraphItem Items[] = {
    {"pressure", 33}, {"outdoor-temp", 52}, {"indoor-temp", 71}, {"wind-speed", 90}};

std::string ShotPath(const std::string& name) {
  return std::string(SKELVANE_BUILD_DIR) + "/e2e-graph-" + name + ".png";
}

struct GraphsE2E : ::testing::Test {
  TXvfb X;
  TScratchDir Dir;
  void SetUp() override {
    ASSERT_TRUE(X.Ok());
    ASSERT_EQ(std::system("command -v xdotool >/dev/null"), 0) << "xdotool is missing";
  }

  bool Shot(TImage& img, const std::string& png = "") { return Screenshot(X.Display(), img, png); }
  void Click(int x, int y) {
    std::string cmd = "DISPLAY=" + X.Display() + " xdotool mousemove " + std::to_string(x) + " " +
                      std::to_string(y) + " click 1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Chooses an item of the Graphs menu and waits until the menu has closed again.
  void ChooseGraph(int itemY) {
    TImage img;
    ASSERT_TRUE(Shot(img));
    const unsigned closed = img.Pixel(GraphsTitleX - 20, 4);
    Click(GraphsTitleX, TitleY);
    ASSERT_TRUE(WaitFor(10000, [&] { return Shot(img) && img.Pixel(GraphsTitleX - 20, 4) != closed; }))
        << "the Graphs menu did not open";
    Click(ItemX, itemY);
    ASSERT_TRUE(WaitFor(10000, [&] { return Shot(img) && img.Pixel(GraphsTitleX - 20, 4) == closed; }))
        << "the Graphs menu did not close";
  }
  // Whether a graph dialog is on screen: right of the plot, beyond the main window.
  bool DialogShown(const TImage& img) { return img.Pixel(DialogX + 630, DialogY + 100) == Grey; }

  // Green dots after 20:00 (x 520 of the graph is 20:00).
  static int LateGreen(const TImage& img) {
    int late = 0;
    for (int y = DialogY + 15; y < DialogY + DialogH - 25; ++y)
      for (int x = DialogX + 520; x < DialogX + 617; ++x) late += img.Pixel(x, y) == Green;
    return late;
  }

  struct TCount {
    int green = 0, black = 0, grid = 0;
  };
  static TCount CountPlot(const TImage& img) {
    TCount c;
    // The plot: right of the value axis, above the hour labels.
    for (int y = DialogY + 15; y < DialogY + DialogH - 25; ++y)
      for (int x = DialogX + 41; x < DialogX + 617; ++x) {
        const unsigned p = img.Pixel(x, y);
        c.green += p == Green;
        c.black += p == Black;
        c.grid += p == GridRed;
      }
    return c;
  }
};
}  // namespace

TEST_F(GraphsE2E, FourGraphsOfAFastForwardDay) {
  // The computer and the station at 23:59; the station then runs a day in 24 seconds
  // (a record every 25 ms, each 90 station seconds on) and stops at 23:51 next day.
  const std::string tz = ZoneWhereNowIs(23, 59);
  // It then holds the line open: a station that has gone quiet, not one unplugged.
  const std::string log = Dir.Path() + "/station.log";
  TSimulator sim(StationSimPath(),
                 {"--interval-ms", "25", "--speed", "3600", "--count", "955", "--hold", "--seed", "7",
                  "--log", log},
                 "/tmp", {{"TZ", tz}});
  ASSERT_FALSE(sim.Path().empty());
  TChild program({ProgramPath()}, StationEnv(X.Display(), sim.Path(), tz), Dir.Path());

  TImage img;
  ASSERT_TRUE(WaitFor(15000, [&] { return Shot(img) && img.Pixel(0, 25) == 0xFFFFFF; }))
      << "the main window never appeared";
  // All four open early in the day; they are kept current while shown.
  for (const auto& item : Items) ChooseGraph(item.itemY);
  ASSERT_TRUE(Shot(img));
  EXPECT_TRUE(DialogShown(img));

  auto records = [&] {
    const std::string text = ReadFile(log);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  };
  EXPECT_TRUE(WaitFor(120000, [&] { return records() == 955; }))
      << "the simulated day did not end: " << records() << " records";
  ASSERT_TRUE(WaitTaken(sim, log, 955, 10000)) << "the last records did not reach the program";

  // The wind graph, opened last, lies on top. What it shows of the evening was drawn
  // slot by slot as the records came, outside paint (or by the repaint of a rescale).
  ASSERT_TRUE(Shot(img, ShotPath("live")));
  EXPECT_GT(LateGreen(img), 10) << "the shown graph was not kept current";

  // Hide all four, then show one at a time: it is painted whole.
  for (const auto& item : Items) ChooseGraph(item.itemY);
  ASSERT_TRUE(WaitFor(10000, [&] { return Shot(img) && !DialogShown(img); }))
      << "the graphs did not hide";
  for (const auto& item : Items) {
    SCOPED_TRACE(item.name);
    ChooseGraph(item.itemY);
    TCount c;
    ASSERT_TRUE(WaitFor(10000, [&] {
      if (!Shot(img) || !DialogShown(img)) return false;
      c = CountPlot(img);
      return c.green > 300;
    })) << "green " << c.green << "; screen in " << ShotPath(std::string(item.name) + "-failed")
        << (Shot(img, ShotPath(std::string(item.name) + "-failed")) ? "" : " (no screenshot)");
    ASSERT_TRUE(Shot(img, ShotPath(item.name)));
    c = CountPlot(img);
    // A dot of every slot of the day: 288 dots of at least two pixels each, most of
    // them visible beside their bars; the bars (short where a quantity changes slowly
    // within five minutes) and the red grid.
    EXPECT_GT(c.green, 400);
    EXPECT_GT(c.black, 100);
    EXPECT_GT(c.grid, 1000);
    // The frame of the graph window at the top left of the dialog.
    EXPECT_EQ(img.Pixel(DialogX, DialogY + 100), 0xFFFFFFu);
    EXPECT_EQ(img.Pixel(DialogX + DialogW - 1, DialogY + 100), 0x000000u);
    EXPECT_GT(LateGreen(img), 40) << "nothing after 20:00: the graph misses the end of the day";
    ChooseGraph(item.itemY);
    ASSERT_TRUE(WaitFor(10000, [&] { return Shot(img) && !DialogShown(img); }));
  }

  EXPECT_TRUE(program.Running());
  EXPECT_EQ(program.Stop(SIGTERM), 0);
  sim.Process().Stop(SIGTERM);
}
