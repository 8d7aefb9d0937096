// SPDX-License-Identifier: GPL-3.0-or-later
// Two independent decoders of the receiving side on frames of the standard layout:
// Dire Wolf's decode_aprs (Debian) and js-aprs-fap (npm, run with nodejs; installed
// into the build tree by the test Decoders.InstallJsAprsFap). Each frame is checked
// field by field against what it carries.
#pragma once
#include <map>
#include <string>
#include <vector>

// What js-aprs-fap read of each frame, key by key ("type", "latitude", "wx.temp", "utc").
// Fails the calling test when the decoder is not installed or does not run.
std::vector<std::map<std::string, std::string>> FapDecode(const std::vector<std::string>& frames);

// What decode_aprs printed for one frame, standard error included, colours removed.
std::string DecodeAprs(const std::string& frame);

// Checks that both decoders read every value of a standard weather report frame
// ("CALL>PATH:/DDHHMMz..._ddd/sssgGGGtTTTrRRRpRRRPRRRhHHbBBBBBU2k") as it was sent,
// and decode_aprs without a warning. Dots (wind, gust, rain) read as "not given".
void ExpectWeatherDecodedAsSent(const std::string& frame);
// The same for a status beacon frame ("CALL>PATH:>DDHHMMzText").
void ExpectStatusDecodedAsSent(const std::string& frame);
