// SPDX-License-Identifier: GPL-3.0-or-later
// The last frames sent or heard, for the web page: a fixed number, each cut to a
// fixed length, so that a chatty channel costs no more memory than a quiet one.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "web/station_view.h"

class TFrameRing {
public:
  static constexpr size_t Capacity = 10;
  static constexpr size_t TextBytes = 256;  // an AX.25 frame's text fits

  // minute: the station's minute, -1 before the first record.
  void Add(int16 minute, const std::string& text) {
    TFrameSeen& slot = Slots[Next];
    slot.Minute = minute;
    slot.Text.assign(text, 0, TextBytes);
    Next = (Next + 1) % Capacity;
    if (Count < Capacity) ++Count;
  }
  // Oldest first.
  std::vector<TFrameSeen> Frames() const {
    std::vector<TFrameSeen> out;
    for (size_t i = 0; i < Count; ++i) out.push_back(Slots[(Next + Capacity - Count + i) % Capacity]);
    return out;
  }

private:
  std::array<TFrameSeen, Capacity> Slots;
  size_t Next = 0;
  size_t Count = 0;
};
