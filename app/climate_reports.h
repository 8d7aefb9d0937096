// SPDX-License-Identifier: GPL-3.0-or-later
// File / Climate report...: the month's climatological summary from the archive in a
// window of its own, made on first use and shown again afterwards.
#pragma once
#include <functional>
#include <string>

#include "weather/archive_slot.h"
#include "weather/climate_report.h"

class TClimateDialog;
class TWindow;

// The line the window shows in place of a report while there is no archive.
constexpr const char ArchiveOffText[] =
    "The archive is off (ArchiveFile is empty in the profile), refused, or holds no slot yet.";

// The name and position the reports carry, as the profile at path has them (read only).
TReportStation ProfileReportStation(const std::string& profilePath);

class TClimateReports {
public:
  // archive: the archive as it stands (null while off); station: the report's header.
  TClimateReports(TWindow& owner, std::function<const TArchiveReader*()> archive,
                  std::function<TReportStation()> station);
  ~TClimateReports();
  TClimateReports(const TClimateReports&) = delete;
  TClimateReports& operator=(const TClimateReports&) = delete;

  // Opens the window at the month (1..12), read afresh.
  void Open(int year, int month);
  // The month's report, or the one line that says why there is none.
  std::string MonthText(int year, int month) const;
  // Null until first opened.
  TClimateDialog* Dialog() const { return Dialog_; }

private:
  TWindow& Owner;  // not owned
  std::function<const TArchiveReader*()> Archive;
  std::function<TReportStation()> Station;
  TClimateDialog* Dialog_ = nullptr;  // owned
};
