// SPDX-License-Identifier: GPL-3.0-or-later
// Icon resources (ARGB pixels) as FLTK images, made once per icon.
#include <FL/Fl_RGB_Image.H>

#include "platform/common/small_map.h"
#include <memory>
#include <string>
#include <vector>

#include "platform/fltk/backend.h"
#include "platform/resource.h"

namespace fltk {

Fl_RGB_Image* IconImage(const char* name) {
  const TIconTemplate* icon = FindIcon(name);
  if (!icon || !icon->Pixels || icon->Width <= 0 || icon->Height <= 0) return nullptr;
  // Members are destroyed in reverse order, so the image goes before the pixels it points into.
  struct TCached {
    std::vector<uchar> Rgba;  // the image points into it
    std::unique_ptr<Fl_RGB_Image> Image;
  };
  static TSmallMap<const TIconTemplate*, TCached> cache;
  // The key is the template's address, so names that lead to the same template share one image.
  if (TCached* known = cache.Find(icon)) return known->Image.get();
  TCached& c = cache[icon];
  const size_t n = static_cast<size_t>(icon->Width) * static_cast<size_t>(icon->Height);
  c.Rgba.resize(n * 4);
  for (size_t i = 0; i < n; ++i) {
    // FLTK wants the bytes in the order red, green, blue, alpha: 0x80FF2010 is stored as FF, 20,
    // 10, 80.
    const std::uint32_t argb = icon->Pixels[i];
    c.Rgba[4 * i + 0] = static_cast<uchar>(argb >> 16);
    c.Rgba[4 * i + 1] = static_cast<uchar>(argb >> 8);
    c.Rgba[4 * i + 2] = static_cast<uchar>(argb);
    c.Rgba[4 * i + 3] = static_cast<uchar>(argb >> 24);
  }
  // Made only after the buffer has its final size, because a later resize could move the pixels
  // away from under the image.
  c.Image = std::make_unique<Fl_RGB_Image>(c.Rgba.data(), icon->Width, icon->Height, 4);
  return c.Image.get();
}

}  // namespace fltk
