// SPDX-License-Identifier: GPL-3.0-or-later
// Day files: one day set as text, read back at start and written when a day ends.
#include "weather/day_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file.h"
#include "weather/wxdata.h"

std::string DayFileName(int16 year, int16 dayNumber) {
  // Room for the widest values: "SET-99-32768.SKV".
  char name[32];
  std::snprintf(name, sizeof name, "SET%02d%03d.SKV", (year - 1900) % 100, static_cast<int>(dayNumber));
  return name;
}

int16 TWxData::SaveDay(int16 which, int* error) {
  const TDaySet& set = which ? Yesterday : Today;
  std::string name = DayFileName(set.Year, set.DayNumber);
  TTextOut text;
  set.Write(text);
  int why = ENOMEM;
  // Written beside the old file and renamed over it: a failed save keeps the old day.
  if (text && WriteFileAtomically(name.c_str(), text.Str(), &why)) return 1;
  std::fprintf(stderr, "skelvane: could not save %s: %s\n", name.c_str(), std::strerror(why));
  if (error) *error = why;
  return 0;
}

int16 TWxData::LoadDay(int16 which, TDayFileState* state) {
  TDaySet& set = which ? Yesterday : Today;
  std::string name = DayFileName(set.Year, set.DayNumber);
  TDayFileState found = TDayFileState::Unreadable;
  int16 ok = 0;
  const TFileInfo info = FileInfo(name.c_str());
  if (!info.Exists) {
    found = TDayFileState::Missing;
  } else if (info.Regular) {  // a directory reads as nothing
    if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
      TTextIn file(f);
      int sections = 0;
      set.Read(file, &sections);
      ok = file.Eof() && !file.Bad() ? 1 : 0;
      std::fclose(f);
      // An empty file holds nothing to keep.
      const bool empty = info.Size == 0;
      if (ok && (sections > 0 || empty)) found = TDayFileState::Read;
    }
  }
  if (state) *state = found;
  return ok;
}
