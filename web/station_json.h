// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON feeds: the readings now, and the slots of a day.
//
// Written by hand rather than with a JSON library: the documents are a few fixed
// shapes of numbers and strings, and the one thing that needs care, a string from the
// air that may hold any byte (invalid UTF-8 included), is done by JsonString, which a
// library would refuse or throw on instead.
#pragma once
#include <string>

struct TStationView;
class TDaySet;
class TWxData;

// /now.json, e.g.
//   {"readings":{"TDate":{"label":"Date","text":"12/25"},
//     "TTempO":{"label":"O temp","text":"72.5F","value":72.5,"unit":"F"},...},
//    "status":"Sending beacon string","summary":"Today pressure: Max=1017 Min=1003 Avg=1010",
//    "lastRecord":"2026-12-25 14:05","feed":"fresh",
//    "sent":[{"time":"14:05","text":"@251405z..."}],"heard":[{"time":"14:06","text":"N0CALL>APRS:..."}]}
// The readings are in the panel's order; "value" is null before the first record, and
// the date and time readings have neither "value" nor "unit". lastRecord is null
// before the first record, a frame's time null when it came before it. feed is
// "waiting" for the first record, "fresh" while records arrive, "stale" once they have
// stopped.
std::string NowJson(const TStationView& view);

// The "readings" object of /now.json alone, e.g.
//   {"TDate":{"label":"Date","text":"12/25"},"TTempO":{"label":"O temp","text":"72.5F","value":72.5,"unit":"F"},...}
std::string ReadingsJson(const TWxData& wx);

// /today.json and /yesterday.json, e.g.
//   {"day":"today","dayNumber":358,"year":2026,"slotMinutes":5,
//    "series":{"pressure":{"title":"Barometric Pressure","unit":"mbar",
//      "slots":[[1012.7,1008.2,1010.4],null,...]},"outdoor":{...},"indoor":{...},"wind":{...}}}
// Each series has 288 slots, [max, min, avg] in the unit given (avg null when the slot
// has none), null for a slot without data.
std::string DayJson(const TWxData& wx, const TDaySet& day, const char* dayName);
