// SPDX-License-Identifier: GPL-3.0-or-later
// The months' summaries kept between requests, so that a year asked again reads only
// the months written since: a year's is twelve month reads (a whole year of slots) the
// first time, and the web page asks it again and again on the station's loop. The
// archive drops a month here whenever it writes a slot of it, whoever writes (the
// live slot, the import, a clock set back), so a figure kept is never stale; an
// archive opened again starts with none.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "weather/archive_summary.h"

class TSummaryCache {
public:
  // The most months kept: three years of the page's year table, a few kB.
  static constexpr std::size_t MostMonths = 36;

  // As ReadPeriodSummary: a month read whole (its days are not kept), a year from the
  // months kept and the rest read. False with a one-line reason when the archive
  // cannot be read; the months kept stay.
  bool Read(const TArchiveReader& archive, const TPeriodName& period, TPeriodSummary& out, std::string& error);
  // Reads the first month of year not kept, if one is missing: the page's year made
  // ready a month a tick before it is asked. False when none was read (all kept, or the
  // archive cannot be read: the request that needs it tells that).
  bool ReadOneMonth(const TArchiveReader& archive, int year);
  // A slot of day was written: its month goes, and the next one where day is the last of
  // its month (the next month's first day counts its rain from it).
  void Written(const TArchiveDay& day);
  std::size_t Months() const { return Kept.size(); }

private:
  struct TKept {
    TArchiveSummary Whole;
    std::uint64_t LastUse = 0;
  };
  bool Month(const TArchiveReader& archive, int year, int month, TPeriodSummary& out, std::string& error);
  void Keep(int year, int month, const TArchiveSummary& whole);

  std::map<int, TKept> Kept;  // by year * MonthsPerYear + month - 1
  std::uint64_t Uses = 0;
};
