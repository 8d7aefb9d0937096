// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resource.h"
#include "resources/dialog_ids.h"

namespace {
using K = TControlKind;

// In dialog units; the controls are in tab order.
const TDialogTemplate AprsIsDialog{
    "AprsIsDialog",
    "APRS-IS",
    25, 19, 200, 98,
    {
        {K::Static, -1, "Server (host:port):", 10, 8, 70, 8},
        {K::Edit, IDC_APRSISSERVER, "", 85, 6, 105, 12},
        {K::Static, -1, "Login (or callsign):", 10, 26, 70, 8},
        {K::Edit, IDC_APRSISLOGIN, "", 85, 24, 60, 12},
        {K::Static, -1, "Passcode (-1: none):", 10, 44, 70, 8},
        {K::Edit, IDC_APRSISPASSCODE, "", 85, 42, 40, 12},
        {K::Static, -1, "Interval (minutes):", 10, 62, 70, 8},
        {K::Edit, IDC_APRSISINTERVAL, "", 85, 60, 25, 12},
        {K::DefPushButton, 1, "Done", 0, 84, 100, 14},
        {K::PushButton, 2, "Cancel", 100, 84, 100, 14},
    }};
}  // namespace

// The template's two buttons share the bottom edge: Done covers 0 to 100 and Cancel 100 to 200,
// the full width, and both end at 84 + 14 = 98, the full height. A change to either dimension has
// to be carried into both buttons.
void RegisterAprsIsDialog() { RegisterDialog(&AprsIsDialog); }
