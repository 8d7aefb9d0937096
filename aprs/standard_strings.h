// SPDX-License-Identifier: GPL-3.0-or-later
// The weather report and the beacon in the standard layout of APRS 1.0.1: the complete
// weather report with position and time stamp, and a status report. Both are stamped
// with the computer's clock in UTC, which receivers take a "z" time stamp for. The
// builders only build, like those of the classic layout (aprs/wx_strings.h).
#pragma once
#include <string>

#include "platform/clock.h"

class TWxData;
struct TRainFigures;

// The weather report of the readings and the rain figures, ending with CR.
std::string BuildStandardWxReport(const TWxData& wx, const TRainFigures& rain, const TUtcTime& utc,
                                  const char* latitude, const char* longitude);
// The beacon with the operator's text as a status report, ending with CR.
std::string BuildStatusBeacon(const TUtcTime& utc, const char* text);
