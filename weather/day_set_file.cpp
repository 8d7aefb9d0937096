// SPDX-License-Identifier: GPL-3.0-or-later
// A day set in a day file: four sections, each a tag line and 289 cell lines.
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include "weather/cell_line.h"
#include "weather/day_set.h"

namespace {
// The sections in the order they stand in the file: each tag and its series.
template <class Set, class Series = std::conditional_t<std::is_const_v<Set>, const TDaySeries, TDaySeries>>
std::array<std::pair<const char*, Series*>, 4> Sections(Set& set) {
  return {{{"Pressure", &set.Pressure},
           {"TempIndoor", &set.TempIndoor},
           {"TempOutdoor", &set.TempOutdoor},
           {"WindSpeed", &set.WindSpeed}}};
}
}  // namespace

// Pressure
// 10132 10128 10130
// (287 more slot lines, empty for slots without data, then the day cell), then the
// same for TempIndoor, TempOutdoor and WindSpeed ("120 40 85 270": with DirAtMax).
// Every line ends with CR LF.
TTextOut& TDaySet::Write(TTextOut& os) const {
  for (const auto& [tag, series] : Sections(*this)) {
    os << tag << "\r\n";
    series->Write(os);
    if (!os) break;  // the sections not yet written are skipped
  }
  return os;
}

// Lines other than the four tags (a comment, a stray cell line) are skipped; a series
// whose tag is missing keeps what it held.
TTextIn& TDaySet::Read(TTextIn& is, int* sections) {
  if (sections) *sections = 0;
  TDayFileLine line;
  for (;;) {
    TLineRead r = ReadDayFileLine(is, line);
    if (r == TLineRead::End) break;
    if (r != TLineRead::Line) continue;
    for (const auto& [tag, series] : Sections(*this))
      if (std::strcmp(line, tag) == 0) {
        series->Read(is);
        if (sections) ++*sections;
        break;
      }
  }
  return is;
}
