// The control ids of the two settings dialogs: their templates here in resources/ and
// the dialog objects that run them (aprs/settings_dialogs.h) both name them from here.
#pragma once

// "GetAPRSInfoDialog"
constexpr int IDC_CALLSIGN = 400;
constexpr int IDC_UNPROTOPATH = 410;
constexpr int IDC_LATDEGREES = 420;
constexpr int IDC_LATMINUTES = 421;
constexpr int IDC_LATHUNDREDTHS = 422;
constexpr int IDC_LONDEGREES = 430;
constexpr int IDC_LONMINUTES = 431;
constexpr int IDC_LONHUNDREDTHS = 432;
constexpr int IDC_NORTHSOUTH = 440;
constexpr int IDC_EASTWEST = 441;

// "APRSBeaconDialog"
constexpr int IDC_BEACONTEXT = 500;
constexpr int IDC_POSITINTERVAL = 510;
constexpr int IDC_BEACONINTERVAL = 520;
