// SPDX-License-Identifier: GPL-3.0-or-later
// The Graphs commands on the main window, and the graphs kept current by the station feed.
#include <chrono>
#include <fstream>

#include "tests/app/app_fixture.h"
#include "tests/ui/draw_log.h"
#include "ui/graph_dialog.h"

namespace {
// These tests drive the real main window: records sent down a pseudo-terminal reach the day's
// series, menu commands create or toggle the graph dialogs, and checks read the window's state or
// the headless draw log. The helpers wait for the feed and find one slot's bar among the drawn
// segments.
struct GraphCommands : AppTest {
  // Pumps until the feed has taken the record of that minute.
  bool PumpUntilMinute(int minute) {
    // The wait compares for equality, not "at least", because the minute drops from 1405 to 3 when
    // a test passes midnight. After ten seconds it gives up with false, so the caller's ASSERT
    // ends the test.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      headless::Pump(20);
      if (Win->WxData()->Time.Value == minute) return true;
    }
    return false;
  }
  // A bar is told from the rest of the drawing by being vertical, black and two pixels wide at
  // exactly x; an upright line in another width or colour is not counted.
  static size_t BarsAt(TGraphWindow& g, int x) {
    size_t n = 0;
    for (const auto& s : Segments(headless::DrawLog(g)))
      if (s.x0 == x && s.x1 == x && s.width == 2 && s.color == RGB(0, 0, 0)) ++n;
    return n;
  }
  // Slots are five minutes wide and stand two pixels apart: minute 1405 is slot 281, at 282 * 20 /
  // 10 + 40 = 604, and slot 0 is at 42.
  static int SlotX(int slot) { return (slot + 1) * 20 / 10 + 40; }
};
}  // namespace

TEST_F(GraphCommands, CommandShowsHidesAndShowsTheSameDialogAgain) {
  TTestPty& com1 = StationFound(10);
  TStationWindow& w = *Win;
  com1.Send(Record(601, 100, 725, 10127) + "\r" + Record(602, 100, 725, 10082) + "\r");
  ASSERT_TRUE(PumpUntilMinute(602));

  w.EvCommand(CM_GRAPHPRESSURE);
  TGraphDialog* d = w.Graphs().Dialog(CM_GRAPHPRESSURE);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetCaption(), "Barametric Pressure");
  EXPECT_TRUE(d->IsVisible());
  EXPECT_TRUE(w.IsMenuItemChecked(CM_GRAPHPRESSURE));
  EXPECT_EQ(w.Graphs().Shown(), 0x01);
  TGraphWindow* g = d->Graph;
  // Minutes 601 and 602 share slot 120, so 1017 (1012 + 5) shows that the earlier, higher reading
  // still counts after 1008.2 arrives.
  EXPECT_EQ(g->Top(), 1017) << "scaled from the series at creation";

  w.EvCommand(CM_GRAPHPRESSURE);
  EXPECT_EQ(w.Graphs().Dialog(CM_GRAPHPRESSURE), d);
  EXPECT_FALSE(d->IsVisible());
  EXPECT_FALSE(w.IsMenuItemChecked(CM_GRAPHPRESSURE));
  EXPECT_EQ(w.Graphs().Shown(), 0);

  w.EvCommand(CM_GRAPHPRESSURE);
  // The same pointer as before shows that the second command only hid the dialog.
  EXPECT_EQ(w.Graphs().Dialog(CM_GRAPHPRESSURE), d);
  EXPECT_EQ(d->Graph, g);
  EXPECT_EQ(g->Top(), 1017);
  EXPECT_TRUE(d->IsVisible());
  EXPECT_TRUE(w.IsMenuItemChecked(CM_GRAPHPRESSURE));
  EXPECT_EQ(w.Graphs().Shown(), 0x01);
}

TEST_F(GraphCommands, CloseFromTheSystemMenuActsAsTheCommand) {
  TStationWindow& w = Start();
  w.EvCommand(CM_GRAPHWIND);
  TGraphDialog* d = w.Graphs().Dialog(CM_GRAPHWIND);
  ASSERT_NE(d, nullptr);
  d->EvClose();
  EXPECT_EQ(w.Graphs().Dialog(CM_GRAPHWIND), d) << "closing hides, it does not destroy";
  EXPECT_FALSE(d->IsVisible());
  EXPECT_FALSE(w.IsMenuItemChecked(CM_GRAPHWIND));
  EXPECT_EQ(w.Graphs().Shown(), 0);
  w.EvCommand(CM_GRAPHWIND);
  EXPECT_EQ(w.Graphs().Dialog(CM_GRAPHWIND), d);
  EXPECT_TRUE(d->IsVisible());
  EXPECT_TRUE(w.IsMenuItemChecked(CM_GRAPHWIND));
}

TEST_F(GraphCommands, AllFourAtOnceEachWithItsOwnSeriesAndScale) {
  // Two baselines are needed: this one, before the main window exists, checks the final release;
  // the later one isolates what the graphs allocate, five objects for each of four.
  const int gdiAtStart = LiveGdiObjects();
  TTestPty& com1 = StationFound(10);
  TStationWindow& w = *Win;
  // A frosty morning with wind: outdoor -7.2 F and 45.3 F, pressure about 1010 mbar.
  com1.Send(Record(601, 100, -72, 10127, 424) + "\r" + Record(606, 100, 453, 10082, 0) + "\r");
  ASSERT_TRUE(PumpUntilMinute(606));
  const int gdiBefore = LiveGdiObjects();
  for (int id : {CM_GRAPHPRESSURE, CM_GRAPHOUTDOOR, CM_GRAPHINDOOR, CM_GRAPHWIND}) w.EvCommand(id);
  EXPECT_EQ(w.Graphs().Shown(), 0x0F);
  struct Row {
    TGraphDialog* d;
    const char* title;
    // The expected bounds fit a margin of half the whole-degree span, but at least 5: outdoor runs
    // from -7 to 45, a span of 52, giving 45 + 26 = 71 and -7 - 26 = -33. Pressure spans only 4,
    // so it gets 5 each way.
    int16 top, bottom;
  } rows[] = {
      {w.Graphs().Dialog(CM_GRAPHPRESSURE), "Barametric Pressure", 1017, 1003},
      {w.Graphs().Dialog(CM_GRAPHOUTDOOR), "Outdoor Teperature", 71, -33},
      {w.Graphs().Dialog(CM_GRAPHINDOOR), "Indoor Temperature", 75, 65},
      {w.Graphs().Dialog(CM_GRAPHWIND), "Wind Speed", 37, 0},  // 25.0 mph and calm; never below zero
  };
  for (const auto& r : rows) {
    ASSERT_NE(r.d, nullptr) << r.title;
    EXPECT_EQ(r.d->GetCaption(), r.title);
    EXPECT_TRUE(r.d->IsVisible()) << r.title;
    EXPECT_EQ(r.d->Graph->Top(), r.top) << r.title;
    EXPECT_EQ(r.d->Graph->Bottom(), r.bottom) << r.title;
  }
  for (int id : {CM_GRAPHPRESSURE, CM_GRAPHOUTDOOR, CM_GRAPHINDOOR, CM_GRAPHWIND})
    EXPECT_TRUE(w.IsMenuItemChecked(id)) << id;
  EXPECT_EQ(LiveGdiObjects(), gdiBefore + 4 * 5);
  // This destroys the window and its graphs, so w and the dialog pointers in rows must not be used
  // after it.
  Win.reset();
  EXPECT_EQ(LiveGdiObjects(), gdiAtStart) << "every pen and font released";
}

TEST_F(GraphCommands, FeedDrawsTheNewSlotInShownAndHiddenGraphsAndRescalesAtANewDay) {
  TTestPty& com1 = StationFound(23);
  TStationWindow& w = *Win;
  com1.Send(Record(1400, 100, 700) + "\r");
  ASSERT_TRUE(PumpUntilMinute(1400));
  w.EvCommand(CM_GRAPHOUTDOOR);
  w.EvCommand(CM_GRAPHINDOOR);
  w.EvCommand(CM_GRAPHINDOOR);  // hidden, still kept current
  TGraphWindow* outdoor = w.Graphs().Dialog(CM_GRAPHOUTDOOR)->Graph;
  TGraphWindow* indoor = w.Graphs().Dialog(CM_GRAPHINDOOR)->Graph;
  for (TGraphWindow* g : {outdoor, indoor}) {
    // Clearing both records here means the checks below see only what the next record causes.
    headless::DrawLog(*g).clear();
    headless::ResetInvalidations(*g);
  }
  com1.Send(Record(1405, 100, 702) + "\r");
  ASSERT_TRUE(PumpUntilMinute(1405));
  for (TGraphWindow* g : {outdoor, indoor}) {
    EXPECT_EQ(BarsAt(*g, SlotX(281)), 1u);
    // The new bar is drawn straight onto the graph; no repaint is requested while the scale holds.
    EXPECT_EQ(headless::Invalidations(*g).Count, 0);
  }

  // Midnight: the scale comes from the new day alone, and the whole graph is repainted.
  com1.Send(Record(3, 101, 300) + "\r");
  ASSERT_TRUE(PumpUntilMinute(3));
  // Only 30.0 counts now, giving 30 + 5 and 30 - 5; yesterday's 70.2 would have pushed the top far
  // higher.
  EXPECT_EQ(outdoor->Top(), 35);
  EXPECT_EQ(outdoor->Bottom(), 25);
  EXPECT_GE(headless::Invalidations(*outdoor).Count, 1);
  EXPECT_TRUE(headless::Invalidations(*outdoor).LastErase);
  headless::DrawLog(*outdoor).clear();
  // The new day only invalidates the window, so the test paints it itself, with the log emptied
  // first to hold that repaint alone.
  headless::Paint(*outdoor);
  EXPECT_EQ(BarsAt(*outdoor, SlotX(0)), 1u);
  EXPECT_EQ(BarsAt(*outdoor, SlotX(281)), 0u) << "yesterday is gone from the graph";
}

// The morning comes from the day file, whether the graph was opened before the first
// record (its first slot rescales it) or after it (its construction scales it).
TEST_F(GraphCommands, RestartInTheMiddleOfTheDayShowsTheMorning) {
  for (bool openFirst : {true, false}) {
    SCOPED_TRACE(openFirst ? "opened before the first record" : "opened after it");
    // The fixture is set up once per test, so each pass renews it by hand to keep the first pass's
    // files and window out of the second.
    TearDown();
    SetUp();
    {
      // The enclosing block closes the stream, so the whole file is on disk before the program
      // starts.
      std::ofstream f("SET26100.SKV", std::ios::binary);
      f << "Pressure\r\n";
      // Line i after the heading fills slot i, so the two readings land at 01:40 and 05:00 and the
      // empty lines leave gaps.
      for (int i = 0; i < 289; ++i)
        f << (i == 20 ? "10000 9990 9995" : i == 60 ? "10040 10020 10030" : "") << "\r\n";
    }
    TTestPty& com1 = Present(1);
    SetClock(12);
    TStationWindow& w = Start();
    if (openFirst) w.EvCommand(CM_GRAPHPRESSURE);
    com1.Send(Record(720, 100, 725, 10050) + "\r");
    Tick();
    ASSERT_EQ(w.StationPort(), 0);
    // The first record taken loads the file, which replaces that record's own slot.
    com1.Send(Record(721, 100, 725, 10050) + "\r");
    ASSERT_TRUE(PumpUntilMinute(721));
    // Minute 722 falls in slot 144 like 721, and so puts back the live reading that loading the
    // file replaced.
    com1.Send(Record(722, 100, 725, 10050) + "\r");
    ASSERT_TRUE(PumpUntilMinute(722));
    if (!openFirst) w.EvCommand(CM_GRAPHPRESSURE);
    TGraphWindow& g = *w.Graphs().Dialog(CM_GRAPHPRESSURE)->Graph;
    // The low comes from the file, 999 - 5, and the high from the live 1005.0, 1005 + 5; the file
    // alone would give a top of 1009.
    EXPECT_EQ(g.Bottom(), 994);
    EXPECT_EQ(g.Top(), 1010);
    headless::DrawLog(g).clear();
    headless::Paint(g);
    EXPECT_EQ(BarsAt(g, SlotX(20)), 1u);
    EXPECT_EQ(BarsAt(g, SlotX(60)), 1u);
    EXPECT_EQ(BarsAt(g, SlotX(144)), 1u) << "and the live slot";
  }
}
