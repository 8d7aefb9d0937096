// SPDX-License-Identifier: GPL-3.0-or-later
// /history/YYYY-MM.json and /history/YYYY.json: a month's summary with one entry per
// day, or a year's with one per month. Every summary has the same fields; a value the
// slots did not have is null.
//
//   {"year":2026,"month":3,"units":{"temp":"F","speed":"mph","pressure":"mbar","rain":"in"},
//    "total":{...},"parts":[{"slots":288,"mean":32.0,
//      "high":{"value":34.0,"date":"2026-03-14","time":"00:00"},"low":{...},
//      "heatingDegreeDays":33.0,"coolingDegreeDays":0.0,"rain":1.20,"meanWind":5.0,
//      "gust":{"value":38.0,"date":"2026-03-14","time":"15:20"},"gustDir":250,
//      "dominantDir":"W","pressure":1013.0,"humidity":65.0}, ...]}
// "month" is 0 for a year; "parts" are the days 1.. of the month, or the months 1..12.
// /history/week.json is the last seven station days, each a part, with the first named:
//   {"year":2026,"month":0,"from":"2026-03-11","units":{...},"total":{...},"parts":[...]}
#pragma once
#include <optional>
#include <string>

#include "weather/archive_summary.h"

std::string PeriodJson(const TPeriodSummary& period, const std::optional<TArchiveDay>& from = std::nullopt);
