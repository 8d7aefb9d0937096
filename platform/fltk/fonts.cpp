// Font faces and sizes: a device-context font (face name, cell or character height)
// becomes an FLTK face registered under the name and the size that gives that height.
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <deque>
#include <map>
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
  static std::map<std::string, Fl_Font> faces;
  auto it = faces.find(name);
  if (it != faces.end()) return it->second;
  const Fl_Font face = static_cast<Fl_Font>(FL_FREE_FONT + faces.size());
  FaceNames().push_back(name);
  Fl::set_font(face, FaceNames().back().c_str());
  faces.emplace(name, face);
  return face;
}

// The largest size whose cell height (ascent + descent) is at most the wanted height.
Fl_Fontsize SizeForCell(Fl_Font face, int cell) {
  static std::map<std::pair<Fl_Font, int>, Fl_Fontsize> sizes;
  auto it = sizes.find({face, cell});
  if (it != sizes.end()) return it->second;
  EnsureDisplay();
  Fl_Fontsize best = 1;
  for (Fl_Fontsize s = 1; s <= 4 * cell + 4; ++s) {
    fl_font(face, s);
    if (fl_height() > cell) break;
    best = s;
  }
  sizes.emplace(std::make_pair(face, cell), best);
  return best;
}

}  // namespace

void EnsureDisplay() {
  static bool open = false;
  if (open) return;
  fl_open_display();
  open = true;
}

TFont SystemFont() {
  return {FL_HELVETICA, SizeForCell(FL_HELVETICA, SystemFontHeight()), SystemFontHeight()};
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
