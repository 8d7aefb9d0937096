// SPDX-License-Identifier: GPL-3.0-or-later
// What the APRS-IS link tells the operator, in one place: each line goes to standard
// error once per change of the link's state, as
//   skelvane: APRS-IS rotate.aprs2.net:14580: <text>
// and the short forms stand in the status line. The passcode is never in any of them.
#pragma once

constexpr const char AprsIsTellPrefix[] = "APRS-IS ";

// "connecting as N0CALL"
constexpr const char AprsIsConnectingText[] = "connecting as ";
// "logged in as N0CALL, verified by T2TEST"
constexpr const char AprsIsVerifiedText[] = ", verified by ";
// "logged in as CW1234, unverified by T2TEST (a citizen weather id needs no passcode)"
constexpr const char AprsIsCitizenText[] = " (a citizen weather id needs no passcode)";
// "logged in as N0CALL, unverified by T2TEST: the server drops every report of ..."
constexpr const char AprsIsUnverifiedText[] = ", unverified by ";
constexpr const char AprsIsUnverifiedWhy[] =
    ": the server drops every report of a licensed login that is not verified; give AprsIsPasscode";
constexpr const char AprsIsLoggedInText[] = "logged in as ";
// "lost: <why>; connecting again in 5 seconds"
constexpr const char AprsIsLostText[] = "lost: ";
constexpr const char AprsIsAgainText[] = "; connecting again in ";
// The reasons.
constexpr const char AprsIsNoConnectWhy[] = "no connection (the name does not resolve, or no address answers)";
constexpr const char AprsIsNoLogrespWhy[] = "no answer to the login";
constexpr const char AprsIsRefusedWhy[] = "the login was refused (the server closed before answering it)";
constexpr const char AprsIsSilentWhy[] = "nothing heard from the server for 120 seconds";
constexpr const char AprsIsClosedWhy[] = "the server closed the connection";
constexpr const char AprsIsNotReadingWhy[] = "the server takes no more bytes";

// A profile holding a passcode that its group or others may read, told on standard error as
//   skelvane: SKELVANE.INI: holds the APRS-IS passcode and is readable by others; mend it with: chmod 600 SKELVANE.INI
// and in the status line as "SKELVANE.INI holds the APRS-IS passcode and is readable by others: chmod 600 SKELVANE.INI".
constexpr const char AprsIsExposedText[] = "holds the APRS-IS passcode and is readable by others";
constexpr const char AprsIsExposedMend[] = "; mend it with: chmod 600 ";
constexpr const char AprsIsExposedStatusMend[] = ": chmod 600 ";

// The status line.
constexpr const char AprsIsStatusConnecting[] = "APRS-IS: connecting.";
constexpr const char AprsIsStatusVerified[] = "APRS-IS: logged in, verified.";
constexpr const char AprsIsStatusUnverified[] = "APRS-IS: login NOT verified; the server drops the reports.";
constexpr const char AprsIsStatusCitizen[] = "APRS-IS: logged in (citizen weather id).";
constexpr const char AprsIsStatusWaiting[] = "APRS-IS: connection down; trying again.";
constexpr const char AprsIsStatusResting[] = "APRS-IS: last report sent.";
