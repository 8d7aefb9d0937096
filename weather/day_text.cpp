// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/day_text.h"

int TTextIn::Get() {
  if (AtEnd) return -1;
  if (File) {
    const int c = std::getc(File);
    if (c == EOF) {
      AtEnd = true;
      // getc returns EOF for the end and for an error alike; ferror tells them apart. AtEnd is set
      // for both, so reading stops either way.
      Failed = std::ferror(File) != 0;
      return -1;
    }
    return static_cast<unsigned char>(c);
  }
  if (Pos == Text.size()) {
    AtEnd = true;
    return -1;
  }
  // Without the cast, a byte of 255 could come out as -1 and pass for the end.
  return static_cast<unsigned char>(Text[Pos++]);
}

int TTextIn::Peek() {
  if (AtEnd) return -1;
  if (File) {
    const int c = std::getc(File);
    if (c == EOF) return -1;  // the next Get reports the end
    std::ungetc(c, File);
    return static_cast<unsigned char>(c);
  }
  return Pos == Text.size() ? -1 : static_cast<unsigned char>(Text[Pos]);
}
