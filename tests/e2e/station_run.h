// Pieces shared by the end-to-end tests that run the program with the station
// simulator: its environment, the simulator's log, and the day files to expect.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/types.h"

// The display, COM1 on the station's device, COM2..COM4 on paths that do not exist.
std::map<std::string, std::string> StationEnv(const std::string& display, const std::string& com1,
                                              const std::string& tz = "");
// The lines of a text, without CR or LF.
std::vector<std::string> Lines(const std::string& text);
// The day file the program should have written for these records, made by the weather
// code itself from the same records; day and year of the day they end in.
std::string ExpectedDay(const std::vector<std::string>& records, int16& day, int16& year);
std::string DayFileName(int year, int day);
// A time zone in which the local time is now hh:mm, so that the computer and the
// simulated station agree on a chosen moment of the day.
std::string ZoneWhereNowIs(int hh, int mm);
