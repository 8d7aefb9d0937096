// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/text_stream.h"

// Size 0 is allowed: nothing is written then, not even the terminator.
TTextStream::TTextStream(char* buf, size_t size) : Buf(buf), Size(size) {
  if (Size) Buf[0] = 0;
}

TTextStream& TTextStream::operator<<(char c) {
  // Room is needed for the character and the zero after it: with Size 4, the fourth character is
  // refused.
  if (Len + 1 < Size) {
    Buf[Len++] = c;
    Buf[Len] = 0;
  }
  return *this;
}

TTextStream& TTextStream::operator<<(const char* s) {
  while (s && *s) *this << *s++;
  return *this;
}

TTextStream& TTextStream::operator<<(int32 v) {
  // The magnitude in 64 bits, so the most negative value prints too.
  long long m = v;
  const bool negative = m < 0;
  if (negative) m = -m;
  // Digits come out lowest first and are printed backwards; -2147483648 has ten.
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m);
  const int width = NextWidth;
  NextWidth = 0;
  // The sign counts toward the width and follows the fill: -5 at width 4 with fill '0' prints
  // 00-5.
  for (int pad = width - n - (negative ? 1 : 0); pad > 0; --pad) *this << FillChar;
  if (negative) *this << '-';
  while (n) *this << digits[--n];
  return *this;
}

TTextStream& TTextStream::operator<<(Width w) {
  NextWidth = w.N;
  return *this;
}

char TTextStream::Fill(char c) {
  const char old = FillChar;
  FillChar = c;
  return old;
}
