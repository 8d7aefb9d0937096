// SPDX-License-Identifier: GPL-3.0-or-later
// The COM ports present: bit n-1 set when COMn could be opened.
#pragma once
#include "platform/types.h"

class TPortMask {
public:
  // Tries COM<first> .. COM<last> (1..9); any other range gives an empty mask.
  TPortMask(uint16 first, uint16 last);
  operator uint16() const { return Mask; }

  uint16 Mask = 0;
};
