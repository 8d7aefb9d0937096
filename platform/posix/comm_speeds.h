// SPDX-License-Identifier: GPL-3.0-or-later
// The serial speeds the driver applies, and their termios codes.
#pragma once
#include <termios.h>

#include "platform/types.h"

// The termios code of a speed in bits per second; false for a speed the driver does not take.
bool SpeedCode(uint32 baud, speed_t& code);
