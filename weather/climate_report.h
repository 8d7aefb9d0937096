// SPDX-License-Identifier: GPL-3.0-or-later
// The monthly and the yearly climatological summary as plain text, in the layout the
// weather services print them in: a header with the station and its units, a line per
// day (or per month), the period's totals and extremes below. Pure: summaries in, text out.
#pragma once
#include <string>

#include "weather/archive_summary.h"

// Who the report is of, as the profile names the station.
struct TReportStation {
  std::string Name;      // the callsign, "N0CALL-13"
  std::string Position;  // "4903.50N 07201.75W"
};

// The whole report, lines ended by "\n". A value the slots did not have is "---".
std::string MonthReportText(const TPeriodSummary& month, const TReportStation& station);
std::string YearReportText(const TPeriodSummary& year, const TReportStation& station);
// The month's or the year's, as the summary is of one or the other.
std::string PeriodReportText(const TPeriodSummary& period, const TReportStation& station);

// The readings as the reports and the page print them: "34.2" from tenths, "---" when
// empty; rain "0.35" inches, or "8.9" millimetres where the temperatures are in Celsius.
std::string TenthsText(const std::optional<int32>& tenths);
std::string RainText(int32 hundredthsOfInch, char tempUnit);
const char* RainUnit(char tempUnit);
