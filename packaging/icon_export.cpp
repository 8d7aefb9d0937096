// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's own icon "SkelvaneIcon" as a PNG of a given size, for the
// desktop's icon theme: usage: skelvane-icon-export SIZE FILE.
// Each target pixel is the area-weighted mean of the source pixels it covers, in
// premultiplied alpha, so whole multiples stay crisp and smaller sizes stay clean.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/resource.h"
#include "resources/resources.h"

namespace {

// How much of source pixel [i, i+1) lies in [from, to), on the source scale.
double Overlap(int i, double from, double to) {
  double lo = i > from ? i : from;
  double hi = i + 1 < to ? i + 1 : to;
  return hi > lo ? hi - lo : 0.0;
}

std::vector<std::uint8_t> Scale(const TIconTemplate& icon, int size) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  double sx = static_cast<double>(icon.Width) / size;
  double sy = static_cast<double>(icon.Height) / size;
  for (int ty = 0; ty < size; ++ty)
    for (int tx = 0; tx < size; ++tx) {
      double y0 = ty * sy, y1 = y0 + sy, x0 = tx * sx, x1 = x0 + sx;
      double acc[4] = {0, 0, 0, 0};
      for (int y = static_cast<int>(y0); y < icon.Height && y < y1; ++y)
        for (int x = static_cast<int>(x0); x < icon.Width && x < x1; ++x) {
          double w = Overlap(x, x0, x1) * Overlap(y, y0, y1);
          std::uint32_t p = icon.Pixels[y * icon.Width + x];  // 0xAARRGGBB
          double a = ((p >> 24) & 0xFF) / 255.0;
          acc[0] += w * a * ((p >> 16) & 0xFF);
          acc[1] += w * a * ((p >> 8) & 0xFF);
          acc[2] += w * a * (p & 0xFF);
          acc[3] += w * a;
        }
      double area = sx * sy;
      std::uint8_t* out = &rgba[(static_cast<size_t>(ty) * size + tx) * 4];
      double alpha = acc[3] / area;
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(acc[3] > 0 ? acc[c] / acc[3] + 0.5 : 0);
      out[3] = static_cast<std::uint8_t>(alpha * 255.0 + 0.5);
    }
  return rgba;
}

bool WritePng(const char* path, int size, const std::vector<std::uint8_t>& rgba) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && !setjmp(png_jmpbuf(png));
  if (ok) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
      png_write_row(png, &rgba[static_cast<size_t>(y) * size * 4]);
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 1 || size > 1024) {
    std::fprintf(stderr, "usage: skelvane-icon-export SIZE FILE  (SIZE 1..1024 pixels)\n");
    return 2;
  }
  RegisterSkelvaneResources();
  const TIconTemplate* icon = FindIcon("SkelvaneIcon");
  if (!icon || !WritePng(argv[2], size, Scale(*icon, size))) {
    std::fprintf(stderr, "skelvane-icon-export: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
