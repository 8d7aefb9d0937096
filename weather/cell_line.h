// SPDX-License-Identifier: GPL-3.0-or-later
// The text of one cell line of a day file, and the bounded line reader.
#pragma once

#include "platform/types.h"
#include "weather/day_text.h"
#include "weather/cells.h"

// The reader keeps at most this many characters of a line; no written line is longer
// than 27 ("-32768 -32768 -32768 -32768").
constexpr int DayFileLineMax = 31;
using TDayFileLine = char[DayFileLineMax + 1];

// Max, Min, Avg (and DirAtMax when dir is given) separated by single blanks, or
// nothing for a cell without data. No line end. Returns the length.
int FormatCellLine(const TStatCell& cell, const TReading* dirAtMax, char (&out)[32]);

// Parses "Max Min Avg" (need 3) or "Max Min Avg DirAtMax" (need 4) as 16-bit decimal
// numbers into values. False for a blank line, fewer numbers, a malformed number or one
// outside 16 bits; characters after the last needed number are ignored.
bool ParseCellLine(const char* line, int need, int16 (&values)[4]);

enum class TLineRead { Line, LongLine, End };

// Reads up to the next line end (CR LF, LF or CR alone), keeping at most
// DayFileLineMax characters. A longer line is consumed whole
// and reported as LongLine (its first characters are kept). End when nothing is left;
// the stream's eof bit is then set.
TLineRead ReadDayFileLine(TTextIn& is, TDayFileLine& line);
