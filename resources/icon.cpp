// SPDX-License-Identifier: GPL-3.0-or-later
// "SkelvaneIcon": a sky with the sun, a cloud, a cup anemometer on its mast and
// the radio waves from its top. One character per pixel, 32 by 32.
#include <cstdint>
#include <cstring>

#include "platform/resource.h"

namespace {
// Draws the program's icon from text: RegisterSkelvaneIcon turns each character of Art into a
// colour through Colour, stores it in Pixels, and then registers the template that points at that
// array.
const char* const Art[32] = {
    "................................",
    "..BBBBBBBBBBBBBBBBBBBBBBBBBBBB..",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBYBBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBYBBBYBBBBBBBBBBBBBBBBBBBB.",
    ".BBYBBBYYYBBBBBBBBBBBBWWWBBBBBB.",
    ".BBBYBYYYYYBBBBBBBBBWWWWWWBBBBB.",
    ".BBBBYYYYYYYBBBBBBBWWWWWWWWWBBB.",
    ".BBBBYYYYYYYYYBBBWWWWWWWWWWWWBB.",
    ".BYYYYYYYYYYBBBBWWWWWWWWWWWWWWB.",
    ".BBBBYYYYYYYBBBBWWWWWWWWWWWWWWB.",
    ".BBBBBYYYYYBBBBBBWWWWWWWWWWWWBB.",
    ".BBBYBBYYYBYBBBBBBBBBBBBBBBBBBB.",
    ".BBYBBBBYBBBYBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBYBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBRBBBBBBRBBBBBBBBB.",
    ".BBBBBBBBBBBRBBBBBBBBBBRBBBBBBB.",
    ".BBBBBBBBBBRBBRBBBBBBRBBRBBBBBB.",
    ".BBBBBBBBBBRBRBBBKBBBBRBRBBBBBB.",
    ".BBBKKKBBBBRBRBBBKBBBBRBRBBBKKK.",
    ".BBKKKKKBBBBBBBBBKBBBBBBBBBKKKKK",
    ".BBBKKKKKKKKKKKKKKKKKKKKKKKKKKKB",
    ".BBBBBBBBBBBBBBBBKBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBKBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBKBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBKBBBBBBBBBBBBB.",
    ".GGGGGGGGGGGGGGGGKGGGGGGGGGGGGG.",
    ".GGGGGGGGGGGGGGGKKKGGGGGGGGGGGG.",
    ".GGGGGGGGGGGGGGKKKKKGGGGGGGGGGG.",
    ".GGGGGGGGGGGGGGGGGGGGGGGGGGGGGG.",
    "..GGGGGGGGGGGGGGGGGGGGGGGGGGGG..",
    "................................",
};

// Values are 0xAARRGGBB: a top byte of FF is opaque. The dots in Art have no case of their own and
// fall to the default, which gives the rounded corners their transparency.
std::uint32_t Colour(char c) {
  switch (c) {
    case 'B': return 0xFF4F8FD8;  // sky
    case 'Y': return 0xFFFFD200;  // sun
    case 'W': return 0xFFF4F4F4;  // cloud
    case 'K': return 0xFF303030;  // mast and cups
    case 'R': return 0xFFE03020;  // radio waves
    case 'G': return 0xFF5A9A3A;  // ground
    default: return 0x00000000;   // transparent
  }
}

// Row by row from the top, 32 pixels to a row. Zeroed static storage, so the icon is wholly
// transparent until RegisterSkelvaneIcon fills it.
std::uint32_t Pixels[32 * 32];

const TIconTemplate SkelvaneIcon{"SkelvaneIcon", 32, 32, Pixels};
}  // namespace

void RegisterSkelvaneIcon() {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const char* row = Art[y];
      // Row 3, column 5 is 'Y', so Pixels[101] becomes 0xFFFFD200. The length check pads a row
      // shorter than 32 characters with transparent pixels instead of reading past its NUL.
      Pixels[y * 32 + x] = x < static_cast<int>(std::strlen(row)) ? Colour(row[x]) : 0;
    }
  RegisterIcon(&SkelvaneIcon);
}
