// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's slots as CSV: a header line, then one line per slot, every value in the
// slot's own units (named in the last three columns), an empty field where the slot had
// no value. The column list has its one home in archive_csv.cpp.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "weather/archive_slot.h"

// The header line, ended by "\n".
std::string CsvHeader();
// One slot's line, ended by "\n".
std::string CsvLine(const TArchiveSlot& slot);
// The header and every slot's line.
std::string CsvText(const std::vector<TArchiveSlot>& slots);

// Every slot from the first slot of `from` to the last of `to`, handed to `write` a
// month of lines at a time, header first, so that a year's export holds no year of
// slots. False with a one-line reason when the archive cannot be read.
bool WriteCsv(const TArchiveReader& archive, const TArchiveDay& from, const TArchiveDay& to,
              const std::function<void(const std::string&)>& write, std::string& error);
