// SPDX-License-Identifier: GPL-3.0-or-later
// The control ids of the settings dialogs: their templates here in resources/ and
// the dialog objects that run them (aprs/settings_dialogs.h, aprs/tnc_kind_dialog.h)
// both name them from here.
#pragma once

// "GetAPRSInfoDialog"
enum TAprsInfoControl : int {
  IDC_CALLSIGN = 400,
  IDC_UNPROTOPATH = 410,
  IDC_LATDEGREES = 420,
  IDC_LATMINUTES = 421,
  IDC_LATHUNDREDTHS = 422,
  IDC_LONDEGREES = 430,
  IDC_LONMINUTES = 431,
  IDC_LONHUNDREDTHS = 432,
  IDC_NORTHSOUTH = 440,
  IDC_EASTWEST = 441,
};

// "APRSBeaconDialog"
enum TAprsBeaconControl : int {
  IDC_BEACONTEXT = 500,
  IDC_POSITINTERVAL = 510,
  IDC_BEACONINTERVAL = 520,
  IDC_STANDARDLAYOUT = 530,
};

// "TncKindDialog"
enum TTncKindControl : int {
  IDC_KISSTNC = 600,
  IDC_KISSPORT = 610,
  IDC_KISSBAUD = 620,
};

// "AprsIsDialog"
enum TAprsIsControl : int {
  IDC_APRSISSERVER = 700,
  IDC_APRSISLOGIN = 710,
  IDC_APRSISPASSCODE = 720,
  IDC_APRSISINTERVAL = 730,
};

// "ClimateDialog"
enum TClimateControl : int {
  IDC_PREVMONTH = 800,
  IDC_REPORTMONTH = 810,
  IDC_SHOWMONTH = 820,
  IDC_NEXTMONTH = 830,
};
