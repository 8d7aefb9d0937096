// SPDX-License-Identifier: GPL-3.0-or-later
// File / Climate report...: the month's report from the archive in a window of its own,
// at the station's month, and the month chosen with Previous, Next or typed.
#include <algorithm>
#include <fstream>

#include "app/climate_dialog.h"
#include "app/climate_reports.h"
#include "resources/dialog_ids.h"
#include "tests/app/app_fixture.h"
#include "tests/support/vector_archive.h"
#include "weather/archive_store.h"

namespace {
struct ClimateWindow : AppTest {
  void WriteArchive() {
    std::vector<TArchiveSlot> slots;
    for (const TArchiveSlot& s : synthetic::YearSlots())
      if (s.DayNumber < 120) slots.push_back(s);
    TArchiveFault fault;
    std::string error;
    auto store = TArchiveStore::Open("skelvane.sdb", TArchiveAccess::ReadWrite, fault, error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(store->PutMany(slots, error), TArchiveFault::None) << error;
  }
  // The window the command opens; null when it opened none.
  TClimateDialog* Opened() {
    Win->WxData()->Year.Value = 2026;
    Win->WxData()->Date.Value = 72;  // 14 March
    Win->EvCommand(CM_CLIMATEREPORT);
    return Win->ClimateReports().Dialog();
  }
  static bool Has(const TClimateDialog& d, const std::string& start) {
    const auto& lines = d.View->Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(start) != std::string::npos; });
  }
};

TEST_F(ClimateWindow, OpensAtTheStationsMonthAndChoosesOthers) {
  WriteArchive();
  Start();
  ASSERT_NE(Opened(), nullptr);
  TClimateDialog& d = *Opened();
  EXPECT_TRUE(d.IsVisible());
  EXPECT_EQ(d.GetItemText(IDC_REPORTMONTH), "2026-03");
  EXPECT_TRUE(Has(d, "MONTHLY CLIMATOLOGICAL SUMMARY for MAR 2026"));
  EXPECT_TRUE(Has(d, " 14    32.0  34.0  00:00  30.0 00:00   33.0    0.0   1.20   5.0  38.0  15:20  W"));
  d.PressButton(IDC_PREVMONTH);
  EXPECT_EQ(d.GetItemText(IDC_REPORTMONTH), "2026-02");
  EXPECT_TRUE(Has(d, " 10     ---   ---    ---"));
  d.PressButton(IDC_NEXTMONTH);
  d.PressButton(IDC_NEXTMONTH);
  EXPECT_TRUE(Has(d, "for APR 2026"));
  d.SetItemText(IDC_REPORTMONTH, "2026-01");
  d.PressButton(IDC_SHOWMONTH);
  EXPECT_TRUE(Has(d, " 15    21.0  23.0  00:00 -12.3 06:30"));
  d.SetItemText(IDC_REPORTMONTH, "2026-1");
  d.PressButton(IDC_SHOWMONTH);
  EXPECT_EQ(d.View->Lines(), std::vector<std::string>{"Not a month: type it as YYYY-MM, e.g. 2026-03."});
  // Closing hides it; the command shows the same window again, read afresh.
  d.PressButton(IDCANCEL);
  EXPECT_FALSE(d.IsVisible());
  EXPECT_EQ(Opened(), &d);
  EXPECT_TRUE(d.IsVisible());
  EXPECT_TRUE(Has(d, "for MAR 2026"));
  // The month across a year's end.
  d.SetItemText(IDC_REPORTMONTH, "2026-01");
  d.PressButton(IDC_SHOWMONTH);
  d.PressButton(IDC_PREVMONTH);
  EXPECT_EQ(d.GetItemText(IDC_REPORTMONTH), "2025-12");
}

TEST_F(ClimateWindow, WithoutTheArchiveItSaysSo) {
  std::ofstream("SKELVANE.INI") << "[Skelvane]\nArchiveFile=\n";
  Start();
  ASSERT_NE(Opened(), nullptr);
  EXPECT_EQ(Opened()->View->Lines(), std::vector<std::string>{ArchiveOffText});
}
}  // namespace
