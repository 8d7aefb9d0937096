// SPDX-License-Identifier: GPL-3.0-or-later
// The rain history of the last 24 hours taken back from the archive at a start, so that
// the rain figures of the first report after a restart are known.
#pragma once
#include <string>

#include "weather/archive_slot.h"

class TWxData;

// The station days before the one of the first record that the rows must reach back to.
constexpr int RainSeedDaysBack = 1;

// The station day before day (the last of the year before for 1 January).
TArchiveDay DayBefore(const TArchiveDay& day);

// Right after the run's first record was taken: rebuilds the rain history from the
// archive's rows of that day and the day before (each row's rain count at the minute of
// its slot's last record, or the slot's last minute), then the first record. The run's days then count from the day
// before, so those minutes lie in the run. False, with the reason, when the archive
// could not be read; the history then holds what was read.
bool SeedRainHistory(TWxData& wx, const TArchiveReader& archive, std::string& error);
