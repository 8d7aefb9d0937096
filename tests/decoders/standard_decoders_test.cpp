// SPDX-License-Identifier: GPL-3.0-or-later
// The standard layout as the receiving side reads it: every row of the builder's table
// and the beacon through decode_aprs and js-aprs-fap, each value as the station sent it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "aprs/standard_strings.h"
#include "tests/support/aprs_decoders.h"
#include "tests/support/standard_rows.h"

namespace {

constexpr char Path[] = "N0CALL>APRS,WIDE2-2:";

// Whole units of tenths, halves away from zero, as a receiver is to read them.
long Whole(int16 tenths) { return std::lround(tenths / 10.0); }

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
    std::snprintf(want, sizeof want, "_%03d/%03ldg%03ldt%s", row.WindDegrees == 0 ? 360 : row.WindDegrees,
                  Whole(row.WindTenthsMph), Whole(row.GustTenthsMph),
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

TEST(Decoders, TheBeaconReadsAsAStatusReport) {
  const std::string beacon = BuildStatusBeacon(StandardRowsUtc, StandardBeaconText);
  ExpectStatusDecodedAsSent(Path + beacon.substr(0, beacon.size() - 1));
}

}  // namespace
