// SPDX-License-Identifier: GPL-3.0-or-later
// Font faces and sizes: a device-context font (face name, cell or character height)
// becomes an FLTK face registered under the name and the size that gives that height.
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdio>
#include <deque>
#include "platform/common/small_map.h"
#include <string>
#include <tuple>

#include "platform/fltk/backend.h"
#include "platform/metrics.h"

namespace fltk {
namespace {

// FLTK keeps the name pointer it is given: the names live here for the whole run.
std::deque<std::string>& FaceNames() {
  static std::deque<std::string> names;
  return names;
}

// Xft face names start with a style letter: ' ' plain, 'B' bold, 'I' italic, 'P' both.
// Fontconfig resolves the family; "Arial" comes out as the metric-compatible Liberation Sans.
Fl_Font FaceFor(const TLogFont& lf) {
  const bool bold = lf.Weight >= 600;
  const bool italic = lf.Italic != 0;
  if (lf.FaceName[0] == 0)
    return bold ? (italic ? FL_HELVETICA_BOLD_ITALIC : FL_HELVETICA_BOLD)
                : (italic ? FL_HELVETICA_ITALIC : FL_HELVETICA);
  const char style = bold ? (italic ? 'P' : 'B') : (italic ? 'I' : ' ');
  std::string name = std::string(1, style) + lf.FaceName;
  static TSmallMap<std::string, Fl_Font> faces;
  static int count = 0;
  if (const Fl_Font* known = faces.Find(name)) return *known;
  const Fl_Font face = static_cast<Fl_Font>(FL_FREE_FONT + count++);
  FaceNames().push_back(name);
  Fl::set_font(face, FaceNames().back().c_str());
  faces[name] = face;
  return face;
}

// The largest size whose cell height (ascent + descent) is at most the wanted height.
// FLTK keeps every face and size it has opened for the whole run (tens of kilobytes
// each), so the search starts near the answer, from a sans face's cell of about 8/7
// of its size, instead of walking up from size 1.
Fl_Fontsize SizeForCell(Fl_Font face, int cell) {
  static TSmallMap<std::pair<Fl_Font, int>, Fl_Fontsize> sizes;
  if (const Fl_Fontsize* known = sizes.Find({face, cell})) return *known;
  EnsureDisplay();
  const auto fits = [&](Fl_Fontsize s) {
    fl_font(face, s);
    return fl_height() <= cell;
  };
  Fl_Fontsize best = std::max(1, cell * 7 / 8);
  if (fits(best)) {
    while (best < 4 * cell + 4 && fits(best + 1)) ++best;
  } else {
    while (best > 1 && !fits(best - 1)) --best;
    best = std::max(1, best - 1);
  }
  sizes[{face, cell}] = best;
  return best;
}

}  // namespace

void EnsureDisplay() {
  static bool open = false;
  if (open) return;
  fl_open_display();
  open = true;
}

// Menus, dialogs and boxes use the window text's own face: one font file mapped and
// one set of glyph caches instead of two.
TFont SystemFont() {
  TLogFont lf{};
  std::snprintf(lf.FaceName, sizeof lf.FaceName, "%s", "Arial");
  const Fl_Font face = FaceFor(lf);
  return {face, SizeForCell(face, SystemFontHeight()), SystemFontHeight()};
}

TFont ResolveFont(const TGdiObject* font) {
  if (!font || font->Kind != TGdiKind::Font || (font->Stock && font->Font.Height == 0 &&
                                                 font->Font.FaceName[0] == 0))
    return SystemFont();
  const TLogFont& lf = font->Font;
  TFont f;
  f.Face = FaceFor(lf);
  if (lf.Height < 0) {
    f.Size = -lf.Height;  // Xft sizes are pixel sizes of the character (em) height
    EnsureDisplay();
    fl_font(f.Face, f.Size);
    f.Cell = fl_height();
    return f;
  }
  f.Cell = lf.Height > 0 ? lf.Height : SystemFontHeight();
  f.Size = SizeForCell(f.Face, f.Cell);
  return f;
}

}  // namespace fltk
