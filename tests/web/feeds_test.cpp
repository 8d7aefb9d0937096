// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON feeds and the metrics of a weather state fed station records: the values
// are those the records carry, as the panel shows them, and a text from the air can
// break neither.
#include <gtest/gtest.h>

#include <string>

#include "tests/web/json_query.h"
#include "tests/weather/wx_fixture.h"
#include "web/metrics_text.h"
#include "web/page.h"
#include "web/station_json.h"
#include "web/station_view.h"
#include "web/text_escape.h"

namespace {
// The base SetUp must come first, since it creates the Wx that View points to. Tests fill in the
// other parts of View themselves, and the next test starts with a new one.
struct FeedsTest : WxTest {
  TStationView View;
  void SetUp() override {
    WxTest::SetUp();
    View.Wx = Wx.get();
  }
  // 10:05 on the 11th of January 2026 (the computer's clock), wind 8.4 mph.
  void FeedExample() {
    // The fields are raw: temperatures, pressure and humidity in tenths, rain in hundredths of an
    // inch. Day counts from 0, so 10 is the 11th, and minute 605 is 10 * 60 + 5. The year is not
    // in the record and comes from the clock that the fixture sets.
    const TStationFields f{.Wind = RawWind(84), .Dir = 0, .TempO = 725, .Rain = 12, .Pres = 10132, .TempI = 680,
                           .HumO = 650, .HumI = 400, .Day = 10, .Minute = 605};
    // A failed ASSERT leaves this helper but not the test that called it, so the checks after it
    // would still run.
    ASSERT_EQ(Feed(StationLine(f)), TIngestResult::Taken);
  }
  // The feed is written anew at each call, so a change to View or Wx shows in the next query. The
  // result is JSON text, which is why strings are expected with their quotes.
  std::string Now(const std::string& expr) { return JsonQuery(NowJson(View), expr); }
};

// Matches whole lines: a value of 2 is not found in a line that ends in 22. The line end put in
// front lets the first line match too, while a last line without its own line end does not count.
bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}
}  // namespace

TEST_F(FeedsTest, NowHoldsTheReadingsAsThePanelShowsThem) {
  FeedExample();
  View.Status = "Found WX station COM port.  No TNC port.";
  struct Case {
    const char* name;
    const char* expected;  // the reading's entry, as Python writes it back
  } cases[] = {
      {"TDate", R"({"label": "Date", "text": "01/11"})"},
      {"TTime", R"({"label": "Time", "text": "10:05"})"},
      {"TTempO", R"({"label": "O temp", "text": "72.5F", "value": 72.5, "unit": "F"})"},
      {"TTempI", R"({"label": "I temp", "text": "68.0F", "value": 68.0, "unit": "F"})"},
      {"TPres", R"({"label": "Barometer", "text": "1013.2mbar", "value": 1013.2, "unit": "mbar"})"},
      {"TRain", R"({"label": "Rain", "text": "0.12in", "value": 0.12, "unit": "in"})"},
      {"THumO", R"({"label": "O humid", "text": "65.0%", "value": 65.0, "unit": "%"})"},
      {"THumI", R"({"label": "I humid", "text": "40.0%", "value": 40.0, "unit": "%"})"},
      {"TWindS", R"({"label": "Wind", "text": "8.4mph", "value": 8.4, "unit": "mph"})"},
      {"TGustS", R"({"label": "Gust", "text": "8.4mph", "value": 8.4, "unit": "mph"})"},
  };
  // Entries are compared whole, so an extra or missing key fails as well; date and time, for
  // example, have neither value nor unit. After a single record the gust equals the wind.
  for (const auto& c : cases) EXPECT_EQ(Now(std::string("d['readings']['") + c.name + "']"), c.expected) << c.name;
  // The table above does not name all the readings, so the count notices one that is added or
  // lost.
  EXPECT_EQ(Now("len(d['readings'])"), "12");
  EXPECT_EQ(Now("d['readings']['TWindD']['unit']"), "\"deg\"");
  // Day and time are the record's, not the clock's: the fixture sets the clock to day 9, the
  // record says 10. The clock gives the year, 1900 + 126.
  EXPECT_EQ(Now("d['lastRecord']"), "\"2026-01-11 10:05\"");
  EXPECT_EQ(Now("d['status']"), "\"Found WX station COM port.  No TNC port.\"");
}

TEST_F(FeedsTest, BeforeTheFirstRecordNothingIsPassedOffAsWeather) {
  EXPECT_EQ(Now("[d['lastRecord'], d['readings']['TTempO']['value'], d['sent']]"), "[null, null, []]");
  const std::string metrics = MetricsText(View);
  // The metric is still announced before any record, but without a sample, so a reader does not
  // take a placeholder for a temperature. The search for the sample starts with a line end and
  // therefore passes over the # lines, where the name stands after a space.
  EXPECT_NE(metrics.find("# TYPE skelvane_temperature_outdoor_celsius gauge\n"), std::string::npos);
  EXPECT_EQ(metrics.find("\nskelvane_temperature_outdoor_celsius "), std::string::npos) << "no sample";
  // Counters differ from readings here: zero records is a true value and is given.
  EXPECT_TRUE(HasLine(metrics, "skelvane_records_taken_total 0"));
}

TEST_F(FeedsTest, DaysHoldEverySlotInTheGraphsUnits) {
  FeedExample();
  // One value for yesterday, in a slot that today leaves empty, shows below that the two days are
  // not mixed up.
  Wx->Yesterday.TempOutdoor.Add(0, 500);
  const std::string today = DayJson(*Wx, Wx->Today, "today");
  // A day of 1440 minutes in slots of 5 gives 288, whether or not a slot has data.
  EXPECT_EQ(JsonQuery(today, "[len(d['series'][k]['slots']) for k in ('pressure','outdoor','indoor','wind')]"),
            "[288, 288, 288, 288]");
  // Minute 605 lies in slot 121.
  EXPECT_EQ(JsonQuery(today, "d['series']['outdoor']['slots'][121]"), "[72.5, 72.5, 72.5]");
  // One record makes the three figures of a slot equal. Stored tenths come out as the unit's own
  // decimals, 10132 as 1013.2.
  EXPECT_EQ(JsonQuery(today, "d['series']['pressure']['slots'][121]"), "[1013.2, 1013.2, 1013.2]");
  EXPECT_EQ(JsonQuery(today, "d['series']['wind']['slots'][121]"), "[8.4, 8.4, 8.4]");
  // Slot 120, right before the record, stays null, so a value is not spread to its neighbour. Slot
  // 0 is null although yesterday has a value there.
  EXPECT_EQ(JsonQuery(today, "[d['series']['outdoor']['slots'][120], d['series']['outdoor']['slots'][0]]"),
            "[null, null]");
  EXPECT_EQ(JsonQuery(today, "[d['series'][k]['unit'] for k in ('pressure','outdoor','indoor','wind')]"),
            R"(["mbar", "F", "F", "mph"])");
  EXPECT_EQ(JsonQuery(today, "[d['day'], d['dayNumber'], d['year'], d['slotMinutes']]"), R"(["today", 10, 2026, 5])");
  const std::string yesterday = DayJson(*Wx, Wx->Yesterday, "yesterday");
  EXPECT_EQ(JsonQuery(yesterday, "d['series']['outdoor']['slots'][0]"), "[50.0, 50.0, 50.0]");
  EXPECT_EQ(JsonQuery(yesterday, "d['series']['outdoor']['slots'][121]"), "null");
}

TEST_F(FeedsTest, MetricsAreTheReadingsInBaseUnitsAndTheCounters) {
  FeedExample();
  // The eight numbers all differ, so two counters swapped in the output would show.
  View.Counts = {.RecordsTaken = 7, .RecordsRefused = 2, .LinesDropped = 3, .SavesDone = 4, .SavesFailed = 1,
                 .FramesSent = 5, .FramesHeard = 8, .PortLosses = 6};
  const std::string m = MetricsText(View);
  // The example converted: (72.5 - 32) * 5 / 9 = 22.5 C, 1013.2 mbar * 100 = 101320 Pa, 65.0% =
  // 0.65, 0.12 in * 0.0254 = 0.003048 m, and 8.4 mph * 0.44704 = 3.755136 m/s, written with six
  // significant digits.
  for (const char* line : {
           "skelvane_temperature_outdoor_celsius 22.5",
           "skelvane_temperature_indoor_celsius 20",
           "skelvane_pressure_pascals 101320",
           "skelvane_humidity_outdoor_ratio 0.65",
           "# TYPE skelvane_rain_meters_total counter",  // the station's running count
           "skelvane_rain_meters_total 0.003048",
           "skelvane_wind_speed_meters_per_second 3.75514",
           "skelvane_records_taken_total 7",
           "skelvane_records_refused_total 2",
           "skelvane_lines_dropped_total 3",
           "skelvane_saves_total 4",
           "skelvane_save_failures_total 1",
           "skelvane_frames_sent_total 5",
           "skelvane_frames_heard_total 8",
           "skelvane_port_losses_total 6",
       })
    EXPECT_TRUE(HasLine(m, line)) << line;
  // Every sample follows its own # HELP and # TYPE lines.
  std::string name, lastType;
  // Goes through the text line by line; a line is taken up to its line end, which is not part of
  // it.
  for (size_t at = 0, end; (end = m.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = m.substr(at, end - at);
    if (line.starts_with("# TYPE ")) {
      // The name starts after the 7 characters of "# TYPE " and runs to the next space. It is kept
      // for the sample lines that follow.
      lastType = line.substr(7, line.find(' ', 7) - 7);
      // Only what never falls but at a reset is a counter, named so.
      EXPECT_EQ(line.ends_with(" counter"), lastType.ends_with("_total")) << line;
    } else if (!line.starts_with("# HELP ")) {
      // A sample must bear the name announced last, so one without its own # TYPE line, or placed
      // under another metric's, fails.
      EXPECT_EQ(line.substr(0, line.find(' ')), lastType) << line;
      EXPECT_TRUE(line.starts_with("skelvane_")) << line;
    }
  }
}

TEST_F(FeedsTest, HostileTextFromTheAirStaysText) {
  struct Case {
    const char* name;
    // A std::string with an explicit length where needed, so that the bytes are taken as given.
    // Both outputs replace a bad byte with one U+FFFD: the cut-off sequence e2 82 gives two, and
    // c3 before a bracket gives one and leaves the bracket.
    std::string heard;
    const char* decoded;  // what a JSON parser reads back, as Python writes it
    const char* markup;
  } cases[] = {
      {"quotes and backslash", "N0CALL>APRS:\"a\\b\"", R"("N0CALL>APRS:\"a\\b\"")",
       "N0CALL&gt;APRS:&quot;a\\b&quot;"},
      {"control bytes", std::string("a\x01\x1b[2Jb\x7f", 8), R"("a\ufffd\ufffd[2Jb\ufffd")",
       "a\xEF\xBF\xBD\xEF\xBF\xBD[2Jb\xEF\xBF\xBD"},
      {"a script end tag", "</script><script>alert(1)</script>", R"("</script><script>alert(1)</script>")",
       "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"bytes that are no UTF-8", "\xff\xfe\xc3(\xe2\x82", R"("\ufffd\ufffd\ufffd(\ufffd\ufffd")",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"an overlong slash and a surrogate", "\xc0\xaf\xed\xa0\x80", R"("\ufffd\ufffd\ufffd\ufffd\ufffd")",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"valid UTF-8 stays", "caf\xc3\xa9 \xe2\x82\xac", R"("caf\u00e9 \u20ac")", "caf\xc3\xa9 \xe2\x82\xac"},
      {"an apostrophe and an ampersand", "it's & ok", R"("it's & ok")", "it&#39;s &amp; ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The assignment replaces the list, so index 0 is this case's text. The 605 is the minute that
    // goes with it.
    View.Heard = {{605, c.heard}};
    const std::string json = NowJson(View);
    EXPECT_EQ(JsonQuery(json, "d['heard'][0]['text']"), c.decoded);
    // An HTML parser ends a script element at its end tag even inside a string. The feed must
    // therefore write the slash differently, while a JSON parser still reads back the same text,
    // as checked above.
    EXPECT_EQ(json.find("</"), std::string::npos) << "no end tag inside a script";
    // Markup has its own escaping, which starts from the text as heard and not from the JSON.
    EXPECT_EQ(MarkupText(c.heard), c.markup);
  }
}

// The APRS-IS link in /now.json, /metrics and the page: only while configured, and what
// came from the network is text, never markup.
TEST_F(FeedsTest, TheAprsIsLinkIsShownOnlyWhileConfigured) {
  FeedExample();
  EXPECT_EQ(Now("d['aprsIs']"), "null");
  // Nothing of the link appears, not even a # TYPE line, unlike a reading that has yet to arrive.
  EXPECT_EQ(MetricsText(View).find("aprsis"), std::string::npos);
  // The report carries a tag on purpose: in JSON it must come back unchanged, as escaping for
  // markup belongs to the page. The three counts differ, so a mix-up would be seen.
  View.AprsIs = {.On = true, .Server = "rotate.aprs2.net:14580", .Login = "N0CALL", .State = "unverified",
                 .LastError = "the server closed the connection", .LastReport = "N0CALL>APRS,TCPIP*:<b>",
                 .Counts = {.ReportsSent = 3, .Connects = 2, .Failures = 1}};
  EXPECT_EQ(Now("[d['aprsIs'][k] for k in ('server','login','state','lastError','lastReport')]"),
            "[\"rotate.aprs2.net:14580\", \"N0CALL\", \"unverified\", \"the server closed the connection\", "
            "\"N0CALL>APRS,TCPIP*:<b>\"]");
  EXPECT_EQ(Now("[d['aprsIs'][k] for k in ('reportsSent','connects','failures')]"), "[3, 2, 1]");
  const std::string metrics = MetricsText(View);
  EXPECT_TRUE(HasLine(metrics, "skelvane_aprsis_reports_sent_total 3")) << metrics;
  EXPECT_TRUE(HasLine(metrics, "skelvane_aprsis_connects_total 2")) << metrics;
  EXPECT_TRUE(HasLine(metrics, "skelvane_aprsis_failures_total 1")) << metrics;
}

// The MQTT link in /now.json, /metrics and the page: only while configured, the broker's
// words as text, never markup.
TEST_F(FeedsTest, TheMqttLinkIsShownOnlyWhileConfigured) {
  FeedExample();
  EXPECT_EQ(Now("d['mqtt']"), "null");
  EXPECT_EQ(MetricsText(View).find("mqtt"), std::string::npos);
  // The page leaves out the whole element, not just its text.
  EXPECT_EQ(PageHtml(View).find("id=\"mqtt\""), std::string::npos);
  // The error holds markup, to follow one text through two outputs: the feed gives it back as it
  // is, the page must escape it.
  View.Mqtt = {.On = true, .Broker = "localhost", .Topic = "skelvane/N0CALL", .State = "waiting",
               .LastError = "<b>refused</b>", .Counts = {.Published = 12, .Connects = 2, .Failures = 1}};
  EXPECT_EQ(Now("[d['mqtt'][k] for k in ('broker','topic','state','lastError','published','connects','failures')]"),
            R"(["localhost", "skelvane/N0CALL", "waiting", "<b>refused</b>", 12, 2, 1])");
  const std::string metrics = MetricsText(View);
  EXPECT_TRUE(HasLine(metrics, "skelvane_mqtt_published_total 12")) << metrics;
  EXPECT_TRUE(HasLine(metrics, "skelvane_mqtt_connects_total 2")) << metrics;
  EXPECT_TRUE(HasLine(metrics, "skelvane_mqtt_failures_total 1")) << metrics;
  const std::string page = PageHtml(View);
  // The page shows the state with the last error in brackets after it. The tags arrive as
  // entities, so the browser displays them and does not apply them.
  EXPECT_NE(page.find("MQTT localhost as skelvane/N0CALL: <span id=\"mqtt\">waiting (&lt;b&gt;refused&lt;/b&gt;)</span>"),
            std::string::npos)
      << page;
}
