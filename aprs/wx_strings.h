// The APRS weather report and beacon, built from the current readings when due, and
// logged to "loginfo.txt" in the current directory.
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

// The weather report in wx.ReportText when due (due then moves to now + interval), or
// null. Every string built is appended to the log.
const char* BuildWxReport(TWxData& wx, int16& due, int16 interval, const char* latitude,
                          const char* longitude);
// The beacon in wx.BeaconText when due, or null.
const char* BuildBeacon(TWxData& wx, int16& due, int16 interval, const char* text);

// The log line of one built string, with its own CR and then CR LF.
std::string LogLine(int16 time, const char* kind, const char* built);
