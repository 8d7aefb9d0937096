// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the page, the JSON and the metrics share: a reading as the panel shows it,
// a station minute, the time of the last record.
#pragma once
#include <string>

class TReading;
class TWxData;

// "72.5F": what the readout of the reading shows.
std::string PanelText(const TReading& reading);
// "14:05"; empty for a minute before the first record (negative).
std::string MinuteText(int minute);
// "2026-12-25 14:05" on the station's clock; empty before the first record.
std::string LastRecordText(const TWxData& wx);
// A number with the given digits after the point: "1013.2".
std::string FixedText(double value, int decimals);
