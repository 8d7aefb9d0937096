// SPDX-License-Identifier: GPL-3.0-or-later
// The name of a day's file in the current directory.
#pragma once
#include <string>

#include "platform/types.h"

// "SET", the year's last two digits, the day number as three digits, ".SKV":
// year 1997, day 4 gives "SET97004.SKV". Values outside the usual ranges are written
// out in full (a minus sign, more digits), so any year and day number give a plain
// file name of digits and minus signs.
std::string DayFileName(int16 year, int16 dayNumber);
