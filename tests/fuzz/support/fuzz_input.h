// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a fuzz input as a few parameters followed by data. Past the end every
// read gives zeros, so any input, even an empty one, is a valid script.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

class TFuzzInput {
public:
  TFuzzInput(const uint8_t* data, size_t size) : Data(data), Size(size) {}

  uint8_t Byte() { return At < Size ? Data[At++] : 0; }
  uint16_t U16() {
    uint16_t hi = Byte();
    return static_cast<uint16_t>(hi << 8 | Byte());
  }
  // At most n bytes from here on.
  std::string_view Take(size_t n) {
    if (n > Size - At) n = Size - At;
    std::string_view s(reinterpret_cast<const char*>(Data + At), n);
    At += n;
    return s;
  }
  // The bytes up to the next byte `end` (not included, and consumed), or to the end.
  std::string_view Until(char end) {
    size_t from = At;
    while (At < Size && Data[At] != static_cast<uint8_t>(end)) ++At;
    std::string_view s(reinterpret_cast<const char*>(Data + from), At - from);
    if (At < Size) ++At;
    return s;
  }
  std::string_view Rest() { return Take(Size - At); }
  bool Empty() const { return At >= Size; }

private:
  const uint8_t* Data;
  size_t Size;
  size_t At = 0;
};

// A small deterministic generator for schedules (chunk sizes, read counts): the same
// seed from the input always gives the same schedule, so a failing input replays.
class TSchedule {
public:
  explicit TSchedule(uint32_t seed) : State(seed * 2654435761u + 0x9E3779B9u) {}
  uint32_t Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
  }
  // 0..n-1
  uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }

private:
  uint32_t State;
};
