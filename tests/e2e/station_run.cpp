// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/station_run.h"

#include <cstdio>
#include <sstream>

#include "weather/text_stream.h"
#include "weather/wxdata.h"

// Works out from the simulator's log what the program under test should show and save. The log is
// split into lines, and its records go through a fresh TWxData, whose day or readings the weather
// code itself then prints. FirstRecord is a global, so it is set again before each such run.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    // getline removes only the LF, so "a\r\n" still ends in CR here.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

std::string ExpectedDay(const std::vector<std::string>& records, int16& day, int16& year) {
  FirstRecord = 1;
  TWxData wx;
  for (const auto& r : records) wx.Ingest(r.c_str());
  day = wx.Today.DayNumber;
  year = wx.Today.Year;
  TTextOut os;
  wx.Today.Write(os);
  return os.Str();
}

std::string DayFileName(int year, int day) {
  char name[32];
  // Year 2024, day 7: 124 % 100 is 24, giving "SET24007.SKV".
  std::snprintf(name, sizeof name, "SET%02d%03d.SKV", (year - 1900) % 100, day);
  return name;
}

std::vector<std::pair<std::string, std::string>> PanelTexts(const std::vector<std::string>& logged) {
  FirstRecord = 1;
  TWxData wx;
  // With fewer than two lines nothing is ingested, and the texts are those of an untouched
  // TWxData.
  for (size_t i = 1; i < logged.size(); ++i) wx.Ingest(logged[i].c_str());
  const std::pair<const char*, const TReading*> readings[] = {
      {"TTempO", &wx.TempO}, {"TTempI", &wx.TempI}, {"THumO", &wx.HumO}, {"THumI", &wx.HumI},
      {"TPres", &wx.Pres},   {"TWindS", &wx.WindS}, {"TWindD", &wx.WindD}, {"TGustS", &wx.GustS}, {"TGustD", &wx.GustD},
      {"TRain", &wx.Rain},   {"TTime", &wx.Time},   {"TDate", &wx.Date}};
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [name, reading] : readings) {
    char buf[32];
    TTextStream os(buf, sizeof buf);
    reading->Print(os);
    out.emplace_back(name, os.Str());
  }
  return out;
}
