// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resource.h"
#include "resources/dialog_ids.h"

namespace {
using K = TControlKind;

// In dialog units; the report pane fills the rest below the buttons
// (ui/climate_dialog.cpp), wide and tall enough for a month's report.
const TDialogTemplate ClimateDialog{
    "ClimateDialog",
    "Climate report",
    30, 10, 290, 352,
    {
        {K::PushButton, IDC_PREVMONTH, "< Previous", 4, 4, 50, 14},
        {K::Edit, IDC_REPORTMONTH, "", 60, 5, 40, 12},
        {K::DefPushButton, IDC_SHOWMONTH, "Show", 104, 4, 40, 14},
        {K::PushButton, IDC_NEXTMONTH, "Next >", 150, 4, 50, 14},
        {K::PushButton, 2, "Close", 236, 4, 50, 14},
    }};
}  // namespace

void RegisterClimateDialog() { RegisterDialog(&ClimateDialog); }
