// SPDX-License-Identifier: GPL-3.0-or-later
// The program's resources: the menu "MainMenu", the dialogs "HelpAboutDialog",
// "GraphDialog", "GetAPRSInfoDialog", "APRSBeaconDialog", "TncKindDialog", "AprsIsDialog" and "ClimateDialog", and the icon
// "SkelvaneIcon". Registered once at start-up.
#pragma once

// Menu command ids.
constexpr int CM_FILEOPEN = 102;
constexpr int CM_FILESAVE = 101;
constexpr int CM_CLIMATEREPORT = 103;
constexpr int CM_EXIT = 24340;
constexpr int CM_GRAPHPRESSURE = 204;
constexpr int CM_GRAPHOUTDOOR = 201;
constexpr int CM_GRAPHINDOOR = 202;
constexpr int CM_GRAPHWIND = 203;
constexpr int CM_TNCINFO = 210;
constexpr int CM_USERDATA = 211;
constexpr int CM_TNCKIND = 212;
constexpr int CM_TNCSEARCH = 213;
constexpr int CM_APRSIS = 214;
constexpr int CM_HELPABOUT = 299;

void RegisterSkelvaneResources();
