// SPDX-License-Identifier: GPL-3.0-or-later
// The window of the month's climatological summary: the report of one month in a
// fixed-width font, and the month chosen with Previous and Next or typed (YYYY-MM) and
// shown. Modeless; closing it hides it.
#pragma once
#include <functional>
#include <string>

#include "platform/dialog.h"
#include "ui/report_view.h"

// The report of a month (1..12), or the one line that says why there is none.
using TMonthReportSource = std::function<std::string(int year, int month)>;

class TClimateDialog : public TDialog {
public:
  TClimateDialog(TWindow* parent, TMonthReportSource source);
  ~TClimateDialog() override;

  // Shows the month's report afresh.
  void ShowMonth(int year, int month);
  void EvCommand(int id) override;
  void EvClose() override { Show(false); }

  int Year = 0;
  int Month = 1;
  TReportView* View = nullptr;  // owned

private:
  TMonthReportSource Source;
};
