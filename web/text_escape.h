// SPDX-License-Identifier: GPL-3.0-or-later
// Text from the air or the station made safe for the page, the graphs and the JSON:
// a frame heard may hold any byte, none of which may become markup or break a string.
#pragma once
#include <string>

// The text as valid UTF-8 without control characters: every byte that starts no
// valid sequence, and every control character but none, becomes U+FFFD.
std::string CleanText(const std::string& text);
// A JSON string literal, quotes included: "a\"b". Besides what JSON requires, <, >
// and & are written as \u003c, \u003e, \u0026, so that the text is inert even inside
// a <script> element.
std::string JsonString(const std::string& text);
// Text for an HTML or SVG element or attribute value: & < > " ' as character references.
std::string MarkupText(const std::string& text);
