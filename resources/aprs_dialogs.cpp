// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resource.h"
#include "resources/dialog_ids.h"

namespace {
using K = TControlKind;

// In dialog units; the controls are in tab order.
const TDialogTemplate GetAPRSInfoDialog{
    "GetAPRSInfoDialog",
    "TNC / APRS Info",
    25, 19, 210, 112,
    {
        {K::Static, -1, "Please enter or verify the following:", 10, 5, 125, 8},
        {K::Static, -1, "Callsign:", 10, 25, 30, 8},
        {K::Edit, IDC_CALLSIGN, "", 60, 23, 60, 12},
        {K::Static, -1, "Unproto path:", 10, 40, 45, 8},
        {K::Static, -1, "APRS via", 60, 40, 32, 8},
        {K::Edit, IDC_UNPROTOPATH, "", 95, 38, 100, 12},
        {K::Static, -1, "Degrees", 52, 58, 28, 8},
        {K::Static, -1, "Minutes", 85, 58, 29, 8},
        {K::Static, -1, "Latitude:", 10, 70, 35, 8},
        {K::Edit, IDC_LATDEGREES, "", 60, 68, 12, 12},
        {K::Edit, IDC_LATMINUTES, "", 85, 68, 12, 12},
        {K::Static, -1, ".", 100, 70, 3, 8},
        {K::Edit, IDC_LATHUNDREDTHS, "", 105, 68, 12, 12},
        {K::PushButton, IDC_NORTHSOUTH, "North", 120, 68, 24, 12},
        {K::Static, -1, "Longitude:", 10, 85, 40, 8},
        {K::Edit, IDC_LONDEGREES, "", 60, 83, 18, 12},
        {K::Edit, IDC_LONMINUTES, "", 85, 83, 12, 12},
        {K::Static, -1, ".", 100, 85, 3, 8},
        {K::Edit, IDC_LONHUNDREDTHS, "", 105, 83, 12, 12},
        {K::PushButton, IDC_EASTWEST, "West", 120, 83, 24, 12},
        {K::DefPushButton, 1, "Done", 0, 98, 210, 14},
    }};

// Each control gives x, y, width and height after its text. Done starts at 81 and is 14 high,
// which ends exactly at the dialog's height of 95, so a row added above it means moving the button
// and raising the height together. The first label runs from 10 to 85, right where its edit
// begins, so a longer label needs the edit shifted.
const TDialogTemplate APRSBeaconDialog{
    "APRSBeaconDialog",
    "APRS Beacon Data",
    18, 18, 180, 95,
    {
        {K::Static, -1, "Personal beacon text:", 10, 5, 75, 8},
        {K::Edit, IDC_BEACONTEXT, "", 85, 4, 80, 12},
        {K::Static, -1, "Posit interval (mins):", 10, 25, 70, 8},
        {K::Edit, IDC_POSITINTERVAL, "", 90, 23, 16, 12},
        {K::Static, -1, "Beacon interval (mins):", 10, 45, 75, 8},
        {K::Edit, IDC_BEACONINTERVAL, "", 90, 43, 16, 12},
        {K::CheckBox, IDC_STANDARDLAYOUT, "Standard APRS weather layout", 10, 62, 160, 12},
        {K::DefPushButton, 1, "Done", 0, 81, 180, 14},
    }};
}  // namespace

// Both templates are private to this file, so one added here stays out of reach until it gets its
// own line below.
void RegisterAprsDialogs() {
  // Its longitude degrees field is 18 units wide against 12 for latitude, since longitude can need
  // three digits.
  RegisterDialog(&GetAPRSInfoDialog);
  RegisterDialog(&APRSBeaconDialog);
}
