// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/air_schedule.h"

#include <cstdio>

#include "aprs/aprs_config.h"
#include "aprs/standard_strings.h"
#include "aprs/wx_strings.h"
#include "platform/clock.h"
#include "weather/wxdata.h"

namespace {
// One line per string, e.g. "14:05 Beacon string built: /151405/Skelvane v0.1:Home" CR CR LF,
// the same for both layouts.
void AppendLog(const std::string& line) {
  // A log that cannot be written loses the line; the string still goes out.
  if (std::FILE* f = std::fopen(AirLogName, "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
}

std::string Built(std::string text, const TWxData& wx, int16& due, int16 interval, const char* kind) {
  due = static_cast<int16>(wx.Time.Value + interval);
  AppendLog(LogLine(wx.Time.Value, kind, text.c_str()));
  return text;
}
}  // namespace

std::string TAirSchedule::NextDue(const TWxData& wx, const TAprsConfig& config) {
  const int16 now = wx.Time.Value;
  const bool standard = config.ReportLayout == TReportLayout::Standard;
  // Before the first record no reading is known: a standard report would pass zeros
  // off as weather. The classic layout keeps its old ways.
  if (IsDue(now, NextWxReport, config.PositInterval) && !(standard && FirstRecord))
    return Built(standard ? BuildStandardWxReport(wx, wx.RainHistory.Figures(), GetUtcTime(), config.Latitude,
                                                  config.Longitude)
                          : BuildWxReport(wx, config.Latitude, config.Longitude),
                 wx, NextWxReport, config.PositInterval, "WxData");
  if (IsDue(now, NextBeacon, config.BeaconInterval))
    return Built(standard ? BuildStatusBeacon(GetUtcTime(), config.PersonalBeacon)
                          : BuildBeacon(wx, config.PersonalBeacon),
                 wx, NextBeacon, config.BeaconInterval, "Beacon");
  return {};
}

void TAirSchedule::IntervalsChanged(const TAprsConfig& config, int16 oldPosit, int16 oldBeacon) {
  NextWxReport = TWxData::AdjustMinute(NextWxReport, config.PositInterval, oldPosit);
  NextBeacon = TWxData::AdjustMinute(NextBeacon, config.BeaconInterval, oldBeacon);
}
