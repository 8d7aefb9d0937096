// SPDX-License-Identifier: GPL-3.0-or-later
// The APRS weather report and beacon, built from the current readings. The builders
// only build: when a string is due and where it is logged is the sender's business.
#pragma once
#include <string>

#include "platform/types.h"

class TWxData;

// Whether a string with this interval is due at minute now, the due time having been
// set to the minute of the last build plus the interval (or -1 before the first).
// Interval 0 switches the string off.
bool IsDue(int16 now, int16 due, int16 interval);

// A number right-aligned in at least width characters, filled with '0' in front of
// the sign: -7 in width 3 is "0-7".
std::string NumberField(int value, int width);

// The weather report of the readings, stamped with the station's clock, ending with CR.
std::string BuildWxReport(const TWxData& wx, const char* latitude, const char* longitude);
// The beacon with the operator's text, stamped with the station's clock, ending with CR.
std::string BuildBeacon(const TWxData& wx, const char* text);

// The log line of one built string, with its own CR and then CR LF.
std::string LogLine(int16 time, const char* kind, const char* built);
