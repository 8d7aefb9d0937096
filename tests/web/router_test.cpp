// SPDX-License-Identifier: GPL-3.0-or-later
// The routes: each fixed path answers with its document and content type, and every
// other path, however it is spelled, is a 404 that shows nothing of the directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "tests/support/pty.h"
#include "tests/weather/wx_fixture.h"
#include "ui/graph_kinds.h"
#include "web/graph_svg.h"
#include "web/router.h"
#include "web/station_view.h"

namespace {
// Calls Route directly with hand-built requests, without a socket or an HTTP server in between.
// SetUp gives today and yesterday different outdoor temperatures and points View at the fixture's
// Wx; Get then wraps a path, its arguments and a method into a request and returns the reply. The
// tests check status, content type and body, both for the known paths and for spellings that must
// miss them.
struct RouterTest : WxTest {
  TStationView View;
  void SetUp() override {
    WxTest::SetUp();
    View.Wx = Wx.get();
    // The two days must differ, or their outdoor graphs would come out equal and
    // AGraphDrawsTheDayAsked could not tell them apart.
    Wx->Today.TempOutdoor.Add(100, 700);
    Wx->Yesterday.TempOutdoor.Add(5, 400);
    Wx->Yesterday.TempOutdoor.Add(6, 900);
  }
  THttpReply Get(const std::string& path, std::map<std::string, std::string> args = {},
                 THttpMethod method = THttpMethod::Get) {
    THttpRequest r;
    r.Method = method;
    r.Path = path;
    // A key that was not given yields an empty string, so Route sees no difference between a
    // missing "day" and an empty one.
    r.Arg = [args](const std::string& key) {
      auto it = args.find(key);
      return it == args.end() ? std::string() : it->second;
    };
    return Route(r, View);
  }
};
}  // namespace

TEST_F(RouterTest, EveryRouteAnswersWithItsTypeAndDocument) {
  struct Case {
    const char* path;
    const char* type;
    const char* starts;
  } cases[] = {
      {"/", "text/html; charset=utf-8", "<!DOCTYPE html>"},
      {"/graph/pressure.svg", "image/svg+xml", "<svg "},
      {"/graph/outdoor.svg", "image/svg+xml", "<svg "},
      {"/graph/indoor.svg", "image/svg+xml", "<svg "},
      {"/graph/wind.svg", "image/svg+xml", "<svg "},
      {"/now.json", "application/json", "{\"readings\":"},
      {"/today.json", "application/json", "{\"day\":\"today\""},
      {"/yesterday.json", "application/json", "{\"day\":\"yesterday\""},
      {"/metrics", "text/plain; version=0.0.4; charset=utf-8", "# HELP skelvane_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const THttpReply get = Get(c.path);
    EXPECT_EQ(get.Status, 200);
    EXPECT_EQ(get.ContentType, c.type);
    // Bodies are compared by their opening characters only; a failure prints at most 80 characters
    // of the reply.
    EXPECT_TRUE(get.Body.starts_with(c.starts)) << get.Body.substr(0, 80);
    // A HEAD is the GET's reply; the server leaves out the body.
    const THttpReply head = Get(c.path, {}, THttpMethod::Head);
    EXPECT_EQ(head.Status, 200);
    EXPECT_EQ(head.ContentType, c.type);
    // In HTTP the headers of a HEAD describe the body a GET would bring, so the length has to
    // agree.
    EXPECT_EQ(head.Body.size(), get.Body.size());
  }
  // "/" is a known path, so the 405 comes from the method alone.
  const THttpReply post = Get("/", {}, THttpMethod::Other);
  EXPECT_EQ(post.Status, 405);
  EXPECT_EQ(post.Body, "Method not allowed\n");
}

TEST_F(RouterTest, AGraphDrawsTheDayAsked) {
  // Relies on the outdoor graph standing second in GraphKinds; a new order in that table needs a
  // new index here.
  const TGraphKind& outdoor = GraphKinds[1];
  const std::string today = GraphSvg(outdoor, Wx->Today);
  const std::string yesterday = GraphSvg(outdoor, Wx->Yesterday);
  // Stops the test when both drawings are equal, since the comparisons below would then pass
  // whichever day was served.
  ASSERT_NE(today, yesterday);
  EXPECT_EQ(Get("/graph/outdoor.svg").Body, today);
  EXPECT_EQ(Get("/graph/outdoor.svg", {{"day", "today"}}).Body, today);
  EXPECT_EQ(Get("/graph/outdoor.svg", {{"day", "yesterday"}}).Body, yesterday);
  EXPECT_EQ(Get("/graph/outdoor.svg", {{"at", "2026-01-11 10:05"}}).Body, today) << "the page's refresh stamp";
  // An unknown day is refused, whereas a missing day and the unrelated "at" argument above both
  // give today.
  EXPECT_EQ(Get("/graph/outdoor.svg", {{"day", "tomorrow"}}).Status, 404);
}

// The page, its graphs and the day feeds name each graph in plain spelling; the graph
// dialogs of the window keep their own captions (their tests check those).
TEST_F(RouterTest, ThePageAndItsGraphsSpellTheirCaptionsRight) {
  const struct {
    const char* graph;
    const char* caption;
  } cases[] = {
      {"pressure", "Barometric Pressure"},
      {"outdoor", "Outdoor Temperature"},
      {"indoor", "Indoor Temperature"},
      {"wind", "Wind Speed"},
  };
  const std::string page = Get("/").Body;
  const std::string today = Get("/today.json").Body;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.graph);
    const std::string caption = c.caption;
    // The caption must stand twice in a row, as the picture's alt text and as its figcaption.
    EXPECT_NE(page.find("alt=\"" + caption + "\"><figcaption>" + caption + "</figcaption>"), std::string::npos);
    const std::string svg = Get(std::string("/graph/") + c.graph + ".svg").Body;
    EXPECT_NE(svg.find("<title>" + caption + "</title>"), std::string::npos) << svg.substr(0, 300);
    EXPECT_NE(today.find("\"" + std::string(c.graph) + "\":{\"title\":\"" + caption + "\""), std::string::npos);
  }
  // Searches the whole page and the whole feed, so a misspelling outside the captions checked
  // above is found as well.
  for (const char* misspelt : {"Barametric", "Teperature"}) {
    EXPECT_EQ(page.find(misspelt), std::string::npos) << misspelt;
    EXPECT_EQ(today.find(misspelt), std::string::npos) << misspelt;
  }
}

TEST_F(RouterTest, AnyOtherPathIsNotFoundAndServesNothing) {
  // The working directory holds a profile, a log and a day file, as the station's does.
  TScratchDir dir;
  // Relative names put the files in the working directory, where a path taken as a file name would
  // find them.
  for (const char* name : {"SKELVANE.INI", "loginfo.txt", "SET26010.SKV"}) {
    std::FILE* f = std::fopen(name, "w");
    ASSERT_NE(f, nullptr);
    // The callsign is the marker that the loop below looks for in each reply.
    std::fputs("[Skelvane]\nCallsign=N0CALL-13\n", f);
    std::fclose(f);
  }
  // Route gets these strings as they stand, so they cover plain and percent-encoded dots and
  // slashes, wrong case, doubled and trailing slashes, and a query still attached to the path.
  const char* const paths[] = {
      "",
      "/SKELVANE.INI",
      "/../SKELVANE.INI",
      "/%2e%2e/SKELVANE.INI",
      "/..%2fSKELVANE.INI",
      "/graph/../SKELVANE.INI",
      "/graph/",
      "/graph/pressure.svg/",
      "/graph/pressure",
      "/graph/Pressure.svg",
      "/graph/pressure.svg.bak",
      "//now.json",
      "/now.json/",
      "/now.json?x",
      "/./now.json",
      "/index.html",
      "http://127.0.0.1:8080/now.json",
      "/loginfo.txt",
      "/SET26010.SKV",
      "/metrics/../metrics",
      "/\xff",
      // A NUL as the server hands it on, still escaped.
      "/now.json%00.svg",
      "/graph/wind.svg%00",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    for (THttpMethod method : {THttpMethod::Get, THttpMethod::Head}) {
      const THttpReply r = Get(path, {}, method);
      EXPECT_EQ(r.Status, 404);
      EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
      EXPECT_EQ(r.Body, "Not found\n");
      EXPECT_EQ(r.Body.find("N0CALL"), std::string::npos);
    }
  }
  // The length is passed because a plain literal would stop at the NUL and leave the valid
  // "/now.json": 9 characters, the NUL and "/x" make 12.
  std::string nul("/now.json\0/x", 12);
  EXPECT_EQ(Get(nul).Status, 404) << "a NUL does not end the path";
}
