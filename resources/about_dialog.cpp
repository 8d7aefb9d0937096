// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resource.h"

namespace {
// In dialog units.
const TDialogTemplate HelpAboutDialog{
    "HelpAboutDialog",
    "About Skelvane",
    20, 20, 140, 70,
    {
        {TControlKind::DefPushButton, 1, "OK", 58, 52, 24, 14},
        {TControlKind::Icon, -1, "SkelvaneIcon", 36, 10, 0, 0},
        {TControlKind::Static, -1, "Skelvane", 61, 10, 42, 8},
        {TControlKind::Static, -1, "Version 0.1", 61, 20, 42, 8},
        {TControlKind::Static, -1, "Station weather on the air by APRS", 9, 35, 121, 8},
    }};
}  // namespace

// The template has internal linkage, so other files reach it only through this call. It is passed
// by address and has static storage, so the pointer stays valid after the return.
void RegisterAboutDialog() { RegisterDialog(&HelpAboutDialog); }
