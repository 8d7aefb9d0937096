// SPDX-License-Identifier: GPL-3.0-or-later
// The percent-decoding of a request's path and query arguments, done in place.
#pragma once
#include <cstddef>

// Decodes every "%hh" of the 0-terminated text s in place, as the server library's own
// decoder does, but leaves "%00" as it stands: the decoded path reaches the handler as a
// C string, and a NUL in it would cut it short, "/now.json%00.svg" passing for
// "/now.json". A '%' without two hex digits stays too. Returns the new length.
//   "/graph/wind%2Esvg%00x"  ->  "/graph/wind.svg%00x"
size_t DecodePercentKeepingNul(char* s);
