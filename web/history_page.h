// SPDX-License-Identifier: GPL-3.0-or-later
// /history: the archive's month and year at a glance. The page asks for
// /history/YYYY-MM.json and /history/YYYY.json and fills two tables from them:
//   month, year          the month (<select>, 1..12) and the year (<input>) chosen
//   month-table          <table>: a row per day, the month's totals last
//   year-table           <table>: a row per month, the year's totals last
//   month-report, year-report, month-csv   links to /report/... and /export.csv
//   history-problem      what went wrong fetching, empty otherwise
// body's data-shown holds the month shown ("2026-03") once both tables are filled.
#pragma once
#include <string>

// month: the month the page opens at, "2026-03".
std::string HistoryPageHtml(const std::string& month);
