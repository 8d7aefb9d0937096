// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/climate_dialog.h"

#include "platform/metrics.h"
#include "resources/dialog_ids.h"
#include "weather/archive_calendar.h"

namespace {
// The report pane under the row of buttons, in dialog units of the template.
constexpr int PaneTopDu = 22;
constexpr int PaneMarginDu = 4;
}  // namespace

TClimateDialog::TClimateDialog(TWindow* parent, TMonthReportSource source)
    : TDialog(parent, "ClimateDialog"), Source(std::move(source)) {
  // Each product is taken before its division, so whole-number rounding costs less than one pixel.
  const TDialogUnits du = GetDialogBaseUnits();
  const int16 x = static_cast<int16>(PaneMarginDu * du.x / DuPerBaseUnitX);
  const int16 y = static_cast<int16>(PaneTopDu * du.y / DuPerBaseUnitY);
  // The left margin is taken off twice, for both sides; the height below loses the top offset and
  // one bottom margin.
  const int16 w = static_cast<int16>(Attr.W - 2 * x);
  const int16 h = static_cast<int16>(Attr.H - y - PaneMarginDu * du.y / DuPerBaseUnitY);
  View = new TReportView(this, x, y, w, h);
}

TClimateDialog::~TClimateDialog() {
  DestroyPeer();  // the pane's window goes with the dialog's, before the pane
  delete View;
  View = nullptr;
}

// Year and Month are stored first, as Previous and Next step from them, not from the text in the
// field.
void TClimateDialog::ShowMonth(int year, int month) {
  Year = year;
  Month = month;
  // The first seven characters drop the day: 2026-03-01 becomes 2026-03, the form ParseIsoMonth
  // reads back.
  SetItemText(IDC_REPORTMONTH, IsoDateText({year, month, 1}).substr(0, 7).c_str());
  View->SetText(Source(year, month));
}

void TClimateDialog::EvCommand(int id) {
  switch (id) {
    case IDC_PREVMONTH:
      // January steps back into December of the year before: 2026-01 gives 2025-12.
      ShowMonth(Month == 1 ? Year - 1 : Year, Month == 1 ? MonthsPerYear : Month - 1);
      break;
    case IDC_NEXTMONTH:
      ShowMonth(Month == MonthsPerYear ? Year + 1 : Year, Month == MonthsPerYear ? 1 : Month + 1);
      break;
    case IDC_SHOWMONTH:
      if (const std::optional<TCalendarDate> m = ParseIsoMonth(GetItemText(IDC_REPORTMONTH)))
        ShowMonth(m->Year, m->Month);
      else
        View->SetText("Not a month: type it as YYYY-MM, e.g. 2026-03.");
      // Year and Month stay as they were, so Previous and Next go on from the last month shown.
      break;
    case IDCANCEL: Show(false); break;
    default: break;
  }
}
