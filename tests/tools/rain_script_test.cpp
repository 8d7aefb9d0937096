// SPDX-License-Identifier: GPL-3.0-or-later
// The station simulator's scripted rain counter.
#include <gtest/gtest.h>

#include "tools/sim/station_feed.h"
#include "tools/sim/station_runner.h"
#include "weather/logger_record.h"

namespace {

TEST(RainScript, ParsedFromTheCommandLine) {
  // An empty script is valid and has no steps, and one comma at the end is allowed. Record numbers
  // must strictly rise, and a count has to fit in 16 bits, so 65536 is refused.
  struct {
    const char* Text;
    bool Ok;
    size_t Steps;
  } cases[] = {
      {"", true, 0},          {"0=100", true, 1},    {"0=100,60=105,61=0", true, 3},
      {"0=100,0=105", false, 0},  // records must rise
      {"5=1,3=2", false, 0},  {"0=65536", false, 0}, {"0=-1", false, 0},
      {"0100", false, 0},     {"0=100,", true, 1},   {"x=1", false, 0},
  };
  for (const auto& c : cases) {
    std::vector<TRainPoint> steps;
    EXPECT_EQ(ParseRainScript(c.Text, steps), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(steps.size(), c.Steps) << c.Text;
    }
  }
  TStationOptions o;
  std::string error;
  EXPECT_TRUE(ParseStationArgs({"--rain", "0=100,60=105"}, o, error)) << error;
  EXPECT_EQ(o.RainScript, "0=100,60=105");
  // The second step goes back from record 60 to 0; the message has to name the option at fault.
  EXPECT_FALSE(ParseStationArgs({"--rain", "60=1,0=2"}, o, error));
  EXPECT_NE(error.find("--rain"), std::string::npos) << error;
}

TEST(RainScript, TheCounterReadsEachStepFromItsRecordOn) {
  TStationFeedConfig c;
  c.SecondsPerRecord = 60;
  // Records count from 0: the third one (2) is the first to read 100 and the fifth (4) the first
  // to read 3. A count may fall, as after a station reset.
  c.RainScript = {{2, 100}, {4, 3}};
  TStationFeed feed(c);
  std::vector<int> counts;
  for (int i = 0; i < 6; ++i) {
    const std::string sent = feed.Next().back();
    const std::string line = sent.substr(0, sent.size() - 1);  // without its CR
    TLoggerRecord rec(line.c_str());
    ASSERT_TRUE(rec.Valid) << line;
    counts.push_back(rec.Field(TLoggerField::Rain));
  }
  // Day 0 from midnight: the model has no rain yet in the first minutes.
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 100, 100, 3, 3}));
}

}  // namespace
