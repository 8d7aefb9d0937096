// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/station_text.h"

#include <cstdio>

#include "weather/readings.h"
#include "weather/text_stream.h"
#include "weather/wxdata.h"

namespace {
// Formats readings and station minutes as short strings in fixed stack buffers; LastRecordText
// takes its time half from MinuteText.
constexpr int MinutesPerHour = 60;
}  // namespace

std::string PanelText(const TReading& reading) {
  char buf[32];
  TTextStream os(buf, sizeof buf);
  reading.Print(os);
  return os.Str();
}

std::string MinuteText(int minute) {
  if (minute < 0) return {};
  char text[8];
  // Minute 845 gives 14:05; % 100 holds the hour to two digits, so the text fits the buffer.
  std::snprintf(text, sizeof text, "%02d:%02d", minute / MinutesPerHour % 100, minute % MinutesPerHour);
  return text;
}

std::string LastRecordText(const TWxData& wx) {
  if (FirstRecord) return {};
  int16 month = 0, day = 0;
  wx.Date.Split(month, day);
  char text[24];
  // Split counts months from 0, hence the + 1.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d ", wx.Year.Value, month + 1, day);
  return text + MinuteText(wx.Time.Value);
}

std::string FixedText(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}
