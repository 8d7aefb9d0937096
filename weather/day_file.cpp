// Day files: one day set as text, read back at start and written when a day ends.
#include "weather/day_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/file.h"
#include "weather/wxdata.h"

std::string DayFileName(int16 year, int16 dayNumber) {
  // Room for the widest values: "SET-99-32768.SKV".
  char name[32];
  std::snprintf(name, sizeof name, "SET%02d%03d.SKV", (year - 1900) % 100, static_cast<int>(dayNumber));
  return name;
}

int16 TWxData::SaveDay(int16 which) {
  const TDaySet& set = which ? Yesterday : Today;
  std::ostringstream text;
  set.Write(text);
  if (!text) return 0;
  // Written beside the old file and renamed over it: a failed save keeps the old day.
  return WriteFileAtomically(DayFileName(set.Year, set.DayNumber).c_str(), text.str()) ? 1 : 0;
}

int16 TWxData::LoadDay(int16 which) {
  TDaySet& set = which ? Yesterday : Today;
  std::string name = DayFileName(set.Year, set.DayNumber);
  // A directory opens as a stream that just reads nothing.
  if (!IsRegularFile(name.c_str())) return 0;
  std::ifstream file(name, std::ios::binary);
  if (!file) return 0;
  set.Read(file);
  return file.eof() && !file.bad() ? 1 : 0;
}
