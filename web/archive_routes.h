// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's routes: the history page, a month's and a year's summary as JSON and
// as the climatological report, and the slots of a range as CSV. Read from the archive
// at each request; a year's months from the view's summary cache where it keeps them.
// While the archive is off each answers 404 saying so; a date that is not one, or a
// range the export does not take, 400 with one line that repeats nothing of the request.
//   /history                                  the page
//   /history/YYYY-MM.json  /history/YYYY.json
//   /report/YYYY-MM.txt    /report/YYYY.txt
//   /export.csv?from=YYYY-MM-DD&to=YYYY-MM-DD at most ExportDaysMost days
#pragma once
#include <string>

#include "platform/http_server.h"

struct TStationView;

constexpr const char CsvType[] = "text/csv; charset=utf-8";
// The export's longest range: a month and a day of slots (about 1.3 MB), so that one
// request holds the station's loop no longer than a month's report does.
constexpr int ExportDaysMost = 32;

bool IsArchivePath(const std::string& path);
THttpReply ArchiveRoute(const THttpRequest& request, const TStationView& view);
