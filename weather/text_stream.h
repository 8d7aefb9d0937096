// SPDX-License-Identifier: GPL-3.0-or-later
// An output text stream over a fixed buffer: what the readings print into. Like a
// standard stream it has a fill character that stays set and a field width that
// applies to the next number only; unlike one it needs no locale, no heap and no
// library start-up, and it stops quietly at the end of its buffer.
#pragma once
#include <cstddef>

#include "platform/types.h"

class TTextStream {
public:
  // The text is always terminated: at most size - 1 characters are kept.
  TTextStream(char* buf, size_t size);

  // The width of the next number printed, in characters (filled on the left).
  struct Width {
    int N;
  };

  TTextStream& operator<<(char c);
  TTextStream& operator<<(const char* s);
  TTextStream& operator<<(int32 v);
  TTextStream& operator<<(Width w);

  // Sets the fill character and returns the one before.
  char Fill(char c);
  const char* Str() const { return Buf; }
  size_t Length() const { return Len; }

private:
  char* Buf;
  size_t Size;
  size_t Len = 0;
  char FillChar = ' ';
  int NextWidth = 0;
};
