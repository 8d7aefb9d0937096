// SPDX-License-Identifier: GPL-3.0-or-later
// The page: the readings with the panel's labels and texts under stable ids, the four
// graphs, the frames as text, and nothing fetched from outside.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/weather/wx_fixture.h"
#include "web/page.h"
#include "web/station_view.h"

namespace {
struct PageTest : WxTest {
  TStationView View;
  void SetUp() override {
    WxTest::SetUp();
    View.Wx = Wx.get();
  }
  size_t At(const std::string& page, const std::string& what) {
    const size_t at = page.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at;
  }
};
}  // namespace

TEST_F(PageTest, ReadingsStandInThePanelsOrderWithItsLabelsAndTexts) {
  TStationFields f{.TempO = 725, .Pres = 10132, .Day = 10, .Minute = 605};
  ASSERT_EQ(Feed(StationLine(f)), TIngestResult::Taken);
  View.Status = "Found WX station COM port.  No TNC port.";
  View.Summary = "Today's pressure: Max=1013 Min=1013 Avg=1013";
  const std::string page = PageHtml(View);
  // Down the panel's columns, left to right.
  const struct {
    const char* name;
    const char* label;
    const char* text;
  } readouts[] = {
      {"TDate", "Date", "01/11"},   {"TTime", "Time", "10:05"},    {"TWindS", "Wind", "0.0mph"},
      {"TWindD", "from", "0deg"},   {"TGustS", "Gust", "0.0mph"},  {"TGustD", "from", "0deg"},
      {"TTempO", "O temp", "72.5F"}, {"TTempI", "I temp", "68.0F"}, {"TPres", "Barometer", "1013.2mbar"},
      {"TRain", "Rain", "0.00in"},  {"THumO", "O humid", "50.0%"}, {"THumI", "I humid", "40.0%"},
  };
  size_t last = 0;
  for (const auto& r : readouts) {
    const std::string name = r.name;
    const size_t at = At(page, "<div class=\"readout\" id=\"readout-" + name + "\"><div class=\"label\">" + r.label +
                                   "</div><div class=\"value\" id=\"reading-" + name + "\">" + r.text + "</div></div>");
    EXPECT_GT(at, last) << name;
    last = at;
  }
  At(page, "<div class=\"line\" id=\"status\">Found WX station COM port.  No TNC port.</div>");
  At(page, "<div class=\"line\" id=\"summary\">Today&#39;s pressure: Max=1013 Min=1013 Avg=1013</div>");
  At(page, "<span id=\"last-record\">2026-01-11 10:05</span>");
  At(page, "data-last-record=\"2026-01-11 10:05\"");
  for (const char* graph : {"pressure", "outdoor", "indoor", "wind"})
    At(page, std::string("<img id=\"graph-") + graph + "\" data-graph=\"" + graph + "\" src=\"/graph/" + graph + ".svg\"");
  At(page, "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
  At(page, "request.open(\"GET\", \"/now.json\", true)");
}

// The script runs on a browser of ten years ago: none of the calls and none of the
// syntax that came later. The browser test runs it with the newer calls taken away.
TEST_F(PageTest, TheScriptUsesNothingNewerThanTenYearsOfBrowsers) {
  const std::string page = PageHtml(View);
  const size_t from = At(page, "<script>");
  const std::string script = page.substr(from, At(page, "</script>") - from);
  for (const char* newer : {"replaceChildren", "fetch(", ".finally(", "Promise", ".then(", "=>", "`", "let ", "const ",
                            "async ", "await ", ".append(", ".prepend(", ".remove()", ".forEach(", ".includes(",
                            ".startsWith(", "?.", "??"})
    EXPECT_EQ(script.find(newer), std::string::npos) << newer;
  // A fault of the script is told as one.
  At(script, "The page's script failed");
}

TEST_F(PageTest, FramesAreTextNewestFirstAndNothingComesFromOutside) {
  View.Sent = {{600, "/111000/first"}, {605, "/111005/second"}};
  View.Heard = {{-1, "K1ABC>APRS:<img src=x onerror=alert(1)>"}};
  const std::string page = PageHtml(View);
  EXPECT_LT(At(page, "<li>10:05 /111005/second</li>"), At(page, "<li>10:00 /111000/first</li>"));
  At(page, "<ol class=\"frames\" id=\"frames-heard\"><li>K1ABC&gt;APRS:&lt;img src=x onerror=alert(1)&gt;</li></ol>");
  EXPECT_EQ(page.find("<img src=x"), std::string::npos);
  At(page, "<span id=\"last-record\">none yet</span>");
  // Every address in the page is one of the program's own.
  static const std::regex address(R"re((src|href)="([^"]*)")re");
  int addresses = 0;
  for (std::sregex_iterator m(page.begin(), page.end(), address), end; m != end; ++m, ++addresses)
    EXPECT_TRUE((*m)[2].str().starts_with("/graph/")) << (*m)[0];
  EXPECT_EQ(addresses, 4);
  EXPECT_EQ(page.find("://"), std::string::npos);
  // The script writes text only.
  EXPECT_EQ(page.find("innerHTML"), std::string::npos);
}

TEST_F(PageTest, TheAprsIsLinkStandsOnThePageAsText) {
  EXPECT_EQ(PageHtml(View).find("id=\"aprs-is\""), std::string::npos);
  View.AprsIs.On = true;
  View.AprsIs.Server = "rotate.aprs2.net:14580";
  View.AprsIs.Login = "N0CALL";
  View.AprsIs.State = "waiting";
  View.AprsIs.LastError = "<script>";
  const std::string page = PageHtml(View);
  EXPECT_NE(page.find("APRS-IS rotate.aprs2.net:14580 as N0CALL: <span id=\"aprs-is\">waiting (&lt;script&gt;)</span>"),
            std::string::npos)
      << page;
}
