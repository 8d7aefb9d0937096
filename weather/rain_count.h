// SPDX-License-Identifier: GPL-3.0-or-later
// The station's rain counter: hundredths of an inch in 16 bits that wrap from 65535 to 0.
#pragma once
#include "platform/types.h"

// The rain from one count to the next. Where the count fell from near the top of its
// 16 bits to near 0 it wrapped; any other fall is a reset of the station (or a new
// year), and the rain after it counts from 0.
int32 RainRise(uint16 last, uint16 count);
