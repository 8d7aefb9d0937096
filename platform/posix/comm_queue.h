// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed-capacity byte ring: the serial driver's receive and transmit queues.
// It never grows, so a device that floods us costs no more memory than its queue.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/types.h"

class TByteQueue {
public:
  explicit TByteQueue(size_t capacity) : Ring(capacity) {}

  size_t Size() const { return Count; }
  size_t Capacity() const { return Ring.size(); }
  size_t Free() const { return Ring.size() - Count; }
  bool Empty() const { return Count == 0; }

  // Appends as many bytes as fit; returns how many were taken.
  size_t PushBack(const uint8* data, size_t n) {
    n = std::min(n, Free());
    for (size_t i = 0; i < n; ++i) Ring[(Head + Count + i) % Ring.size()] = data[i];
    Count += n;
    return n;
  }

  // Puts one byte in front of the others; false when the queue is full.
  bool PushFront(uint8 b) {
    if (Free() == 0) return false;
    Head = (Head + Ring.size() - 1) % Ring.size();
    Ring[Head] = b;
    ++Count;
    return true;
  }

  // The longest run of queued bytes that lies contiguous in memory, from the front.
  size_t Peek(const uint8*& data) const {
    data = Ring.data() + Head;
    return std::min(Count, Ring.size() - Head);
  }

  void Pop(size_t n) {
    n = std::min(n, Count);
    if (Ring.empty()) return;
    Head = (Head + n) % Ring.size();
    Count -= n;
    if (Count == 0) Head = 0;
  }

  // Moves at most n bytes from the front into out; returns how many.
  size_t PopInto(uint8* out, size_t n) {
    n = std::min(n, Count);
    for (size_t i = 0; i < n; ++i) out[i] = Ring[(Head + i) % Ring.size()];
    Pop(n);
    return n;
  }

  void Clear() {
    Head = 0;
    Count = 0;
  }

private:
  std::vector<uint8> Ring;
  size_t Head = 0;
  size_t Count = 0;
};
