// SPDX-License-Identifier: GPL-3.0-or-later
// The standard layout as the receiving side reads it: every row of the builder's table
// and the beacon through decode_aprs and js-aprs-fap, each value as the station sent it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "aprs/aprs_config.h"
#include "aprs/standard_strings.h"
#include "tests/support/aprs_decoders.h"
#include "tests/support/standard_rows.h"

namespace {

constexpr char Path[] = "N0CALL>APRS,WIDE2-2:";

// Whole units of tenths, halves away from zero, as a receiver is to read them.
long Whole(int16 tenths) { return std::lround(tenths / 10.0); }

// A speed field: dots for a speed below 0, which is none.
std::string SpeedField(int16 tenths) {
  char text[8];
  std::snprintf(text, sizeof text, "%03ld", Whole(tenths));
  return tenths < 0 ? "..." : text;
}

TEST(Decoders, EveryRowOfTheTableReadsAsSent) {
  for (const TStandardRow& row : StandardRows()) {
    SCOPED_TRACE(row.Name);
    TWxData wx;
    SetRowReadings(wx, row);
    const TRainFigures rain = RainOf(row);
    const std::string report = BuildStandardWxReport(wx, rain, StandardRowsUtc, "4000.00N", "09000.00W");
    const std::string frame = Path + report.substr(0, report.size() - 1);
    ExpectWeatherDecodedAsSent(frame);
    // And what was sent is the readings: the decoders above read these fields.
    const std::string fields = frame.substr(frame.find('_'));
    char want[96];
    std::snprintf(want, sizeof want, "_%03d/%sg%st%s", row.WindDegrees == 0 ? 360 : row.WindDegrees,
                  SpeedField(row.WindTenthsMph).c_str(), SpeedField(row.GustTenthsMph).c_str(),
                  (Whole(row.TempTenthsF) < 0 ? "-" + std::to_string(100 - Whole(row.TempTenthsF)).substr(1)
                                              : std::to_string(1000 + Whole(row.TempTenthsF)).substr(1))
                      .c_str());
    EXPECT_EQ(fields.substr(0, std::strlen(want)), want);
    const long humidity = Whole(row.HumTenthsPercent);
    EXPECT_NE(fields.find("h" + (humidity == 100 ? std::string("00") : std::to_string(100 + humidity).substr(1)) +
                          "b" + std::to_string(100000 + row.PresTenthsMbar).substr(1)),
              std::string::npos);
  }
}

// A position the checks take both decoders read as sent; each one they refuse a decoder
// refuses too: js-aprs-fap drops degrees past 89 / 179, decode_aprs minutes past 59.
TEST(Decoders, APositionTheChecksTakeIsReadAndOneTheyRefuseIsNot) {
  const struct {
    const char* Latitude;
    const char* Longitude;
  } cases[] = {
      {"4903.50N", "07201.75W"}, {"8959.99N", "17959.99E"}, {"0000.00N", "00000.00E"}, {"3352.10S", "15112.80E"},
      {"9130.00N", "09075.00W"}, {"9130.00N", "09000.00W"}, {"9000.01N", "09000.00W"}, {"4000.00N", "18100.00W"},
      {"4000.00N", "18000.50E"}, {"4060.00N", "09000.00W"}, {"4000.00N", "09075.00W"},
  };
  TWxData wx;
  SetRowReadings(wx, StandardRows()[0]);
  const TRainFigures rain = RainOf(StandardRows()[0]);
  for (const auto& c : cases) {
    const std::string report = BuildStandardWxReport(wx, rain, StandardRowsUtc, c.Latitude, c.Longitude);
    const std::string frame = Path + report.substr(0, report.size() - 1);
    SCOPED_TRACE(frame);
    if (IsLatitude(c.Latitude) && IsLongitude(c.Longitude)) {
      ExpectWeatherDecodedAsSent(frame);
      continue;
    }
    const auto fap = FapDecode({frame});
    const bool fapRefuses = fap.size() == 1 && fap[0].count("latitude") == 0;
    const bool decodeAprsRefuses = DecodeAprs(frame).find("Invalid character in l") != std::string::npos;
    EXPECT_TRUE(fapRefuses || decodeAprsRefuses);
  }
}

TEST(Decoders, TheBeaconReadsAsAStatusReport) {
  const std::string beacon = BuildStatusBeacon(StandardRowsUtc, StandardBeaconText);
  ExpectStatusDecodedAsSent(Path + beacon.substr(0, beacon.size() - 1));
}

}  // namespace
