// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/climate_reports.h"

#include "app/climate_dialog.h"
#include "aprs/aprs_config.h"
#include "platform/profile.h"
#include "weather/archive_summary.h"

namespace {
// Room for any of the three, and for one longer than its field, which the report shows as it is.
constexpr int StationValueBytes = 64;

std::string ProfileValue(const std::string& profile, const char* key) {
  char buf[StationValueBytes];
  GetPrivateProfileString(ProfileSection, key, "", buf, sizeof buf, profile.c_str());
  return buf;
}
}  // namespace

TReportStation ProfileReportStation(const std::string& profilePath) {
  const std::string lat = ProfileValue(profilePath, "Latitude"), lon = ProfileValue(profilePath, "Longitude");
  return {ProfileValue(profilePath, "Callsign"), lat.empty() && lon.empty() ? std::string() : lat + " " + lon};
}

TClimateReports::TClimateReports(TWindow& owner, std::function<const TArchiveReader*()> archive,
                                 std::function<TReportStation()> station)
    : Owner(owner), Archive(std::move(archive)), Station(std::move(station)) {}

TClimateReports::~TClimateReports() { delete Dialog_; }

std::string TClimateReports::MonthText(int year, int month) const {
  const TArchiveReader* archive = Archive();
  if (!archive) return ArchiveOffText;
  TPeriodSummary summary;
  std::string error;
  if (!ReadMonthSummary(*archive, year, month, summary, error)) return error;
  return MonthReportText(summary, Station());
}

void TClimateReports::Open(int year, int month) {
  if (!Dialog_) {
    Dialog_ = new TClimateDialog(&Owner, [this](int y, int m) { return MonthText(y, m); });
    // Without its window the dialog is of no use; the next command tries again.
    if (!Dialog_->CreateModeless()) {
      delete Dialog_;
      Dialog_ = nullptr;
      return;
    }
  }
  Dialog_->Show(true);
  Dialog_->ShowMonth(year, month);
}
