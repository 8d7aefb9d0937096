// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resource.h"
#include "resources/dialog_ids.h"

namespace {
using K = TControlKind;

// In dialog units; the controls are in tab order.
const TDialogTemplate TncKindDialog{
    "TncKindDialog",
    "TNC Kind",
    25, 19, 180, 80,
    {
        {K::CheckBox, IDC_KISSTNC, "KISS TNC (Dire Wolf and others)", 10, 6, 160, 12},
        {K::Static, -1, "KISS port:", 10, 26, 50, 8},
        {K::Edit, IDC_KISSPORT, "", 65, 24, 105, 12},
        {K::Static, -1, "Serial speed:", 10, 44, 50, 8},
        {K::Edit, IDC_KISSBAUD, "", 65, 42, 40, 12},
        {K::DefPushButton, 1, "Done", 0, 66, 90, 14},
        {K::PushButton, 2, "Cancel", 90, 66, 90, 14},
    }};
}  // namespace

// The template has static storage, so the address passed here stays valid for the whole run. Both
// labels carry id -1, so only the check box, the edits and the buttons can be told apart by id.
void RegisterTncKindDialog() { RegisterDialog(&TncKindDialog); }
