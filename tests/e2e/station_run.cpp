#include "tests/e2e/station_run.h"

#include <cstdio>
#include <ctime>
#include <sstream>

#include "weather/wxdata.h"

std::map<std::string, std::string> StationEnv(const std::string& display, const std::string& com1,
                                              const std::string& tz) {
  std::map<std::string, std::string> env{{"DISPLAY", display},
                                         {"SKELVANE_COM1", com1},
                                         {"SKELVANE_COM2", "/nonexistent/skelvane-com2"},
                                         {"SKELVANE_COM3", "/nonexistent/skelvane-com3"},
                                         {"SKELVANE_COM4", "/nonexistent/skelvane-com4"}};
  if (!tz.empty()) env["TZ"] = tz;
  return env;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

std::string ExpectedDay(const std::vector<std::string>& records, int16& day, int16& year) {
  FirstRecord = 1;
  TWxData wx(nullptr);
  for (const auto& r : records) wx.Ingest(r.c_str());
  day = wx.Today.DayNumber;
  year = wx.Today.Year;
  std::ostringstream os;
  wx.Today.Write(os);
  return os.str();
}

std::string DayFileName(int year, int day) {
  char name[32];
  std::snprintf(name, sizeof name, "SET%02d%03d.SKV", (year - 1900) % 100, day);
  return name;
}

std::string ZoneWhereNowIs(int hh, int mm) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  int offset = (hh * 60 + mm) - (utc.tm_hour * 60 + utc.tm_min);
  offset = ((offset % 1440) + 1440) % 1440;
  if (offset > 720) offset -= 1440;
  int a = offset < 0 ? -offset : offset;
  char tz[32];
  // POSIX zones count west as positive: UTC+2 is written "XXX-2".
  std::snprintf(tz, sizeof tz, "SKV%c%02d:%02d", offset >= 0 ? '-' : '+', a / 60, a % 60);
  return tz;
}
