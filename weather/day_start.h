// SPDX-License-Identifier: GPL-3.0-or-later
// Today's day file at the first record after start.
#pragma once
#include "platform/types.h"

class TWxData;

// The quiet load of today's file at the first record after start; the result of
// LoadDay. A file that is there but cannot be read is first renamed aside, so that the
// saves of today never replace it; one line on standard error says so.
int16 LoadTodayAtStart(TWxData& wx);
