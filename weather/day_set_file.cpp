// A day set in a day file: four sections, each a tag line and 289 cell lines.
#include <cstring>

#include "weather/cell_line.h"
#include "weather/day_set.h"

// Pressure
// 10132 10128 10130
// (287 more slot lines, empty for slots without data, then the day cell), then the
// same for TempIndoor, TempOutdoor and WindSpeed ("120 40 85 270": with DirAtMax).
// Every line ends with CR LF.
TTextOut& TDaySet::Write(TTextOut& os) const {
  const TDaySeries* series[4] = {&Pressure, &TempIndoor, &TempOutdoor, &WindSpeed};
  const char* tags[4] = {"Pressure", "TempIndoor", "TempOutdoor", "WindSpeed"};
  for (int i = 0; i < 4; ++i) {
    os << tags[i] << "\r\n";
    series[i]->Write(os);
    if (!os) break;  // the sections not yet written are skipped
  }
  return os;
}

// Lines other than the four tags (a comment, a stray cell line) are skipped; a series
// whose tag is missing keeps what it held.
TTextIn& TDaySet::Read(TTextIn& is, int* sections) {
  if (sections) *sections = 0;
  TDaySeries* series[4] = {&Pressure, &TempIndoor, &TempOutdoor, &WindSpeed};
  const char* tags[4] = {"Pressure", "TempIndoor", "TempOutdoor", "WindSpeed"};
  TDayFileLine line;
  for (;;) {
    TLineRead r = ReadDayFileLine(is, line);
    if (r == TLineRead::End) break;
    if (r != TLineRead::Line) continue;
    for (int i = 0; i < 4; ++i)
      if (std::strcmp(line, tags[i]) == 0) {
        series[i]->Read(is);
        if (sections) ++*sections;
        break;
      }
  }
  return is;
}
