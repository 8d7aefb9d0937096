// SPDX-License-Identifier: GPL-3.0-or-later
// Pieces shared by the end-to-end tests that run the program with the station
// simulator: the simulator's log and the day files to expect (the environment and
// the time zones are in the harness).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

// The lines of a text, without CR or LF.
std::vector<std::string> Lines(const std::string& text);
// The day file the program should have written for these records, made by the weather
// code itself from the same records; day and year of the day they end in.
std::string ExpectedDay(const std::vector<std::string>& records, int16& day, int16& year);
std::string DayFileName(int year, int day);
// Each reading of the panel by its name ("TTempO") with its text as the panel prints it
// ("72.5F"), from the records the program took: those the simulator logged, but the
// first, which the search reads.
std::vector<std::pair<std::string, std::string>> PanelTexts(const std::vector<std::string>& logged);
