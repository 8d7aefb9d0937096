// SPDX-License-Identifier: GPL-3.0-or-later
// Station records, as the station sends them, into the standard weather report: the
// wind, gust and rain fields the report builds from what was taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aprs/standard_strings.h"
#include "tests/weather/wx_fixture.h"

namespace {

using StandardReportFromRecords = WxTest;

struct TRecord {
  unsigned Minute, Wind, Rain;  // raw fields
};

TEST_F(StandardReportFromRecords, WindGustAndRainFields) {
  constexpr unsigned Impossible = 55575;  // past what 16 bits of tenths of mph hold
  const struct {
    const char* What;
    std::vector<TRecord> Records;
    const char* Wind;  // "_ddd/sssgggg"
    const char* Rain;  // "rrrrpppPPPP"
  } cases[] = {
      {"the gust is the peak of the last five minutes",
       {{600, RawWind(200), 0}, {603, RawWind(50), 0}, {605, RawWind(60), 0}},
       "_360/006g006",
       "r...p...P..."},
      {"an impossible wind count is no speed, not calm",
       {{600, RawWind(100), 0}, {601, Impossible, 0}},
       "_360/...g010",
       "r...p...P..."},
      {"no speed in five minutes: no gust",
       {{600, RawWind(100), 0}, {606, Impossible, 0}},
       "_360/...g...",
       "r...p...P..."},
      {"the rain count's 16-bit wrap is rain",
       {{600, 0, 65530}, {610, 0, 65534}, {660, 0, 1}},
       "_360/000g000",
       "r007p...P..."},
      {"the hour reaches back to its first minute",
       {{600, 0, 10}, {601, 0, 12}, {660, 0, 15}},
       "_360/000g000",
       "r005p...P..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    FirstRecord = 1;
    Wx = std::make_unique<TWxData>();
    for (const TRecord& r : c.Records) {
      TStationFields f;
      f.Minute = r.Minute;
      f.Wind = r.Wind;
      f.Rain = r.Rain;
      ASSERT_EQ(Feed(StationLine(f)), TIngestResult::Taken);
    }
    const std::string report =
        BuildStandardWxReport(*Wx, Wx->RainHistory.Figures(), {15, 19, 5}, "4000.00N", "09000.00W");
    EXPECT_EQ(report.substr(26, 12), c.Wind) << report;
    EXPECT_EQ(report.substr(42, 12), c.Rain) << report;
  }
}

}  // namespace
