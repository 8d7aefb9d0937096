// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/wx_strings.h"

#include "weather/wxdata.h"

namespace {

// Tenths to whole units, rounded in 16-bit arithmetic as the station's values are held.
int16 Whole(int16 tenths) { return static_cast<int16>(static_cast<int16>(tenths + 5) / 10); }

// "/DDHHMM/": day of the month, hour and minute of the station's clock.
std::string TimeStamp(const TWxData& wx) {
  const int16 time = wx.Time.Value;
  return "/" + NumberField(wx.Date.MonthDay() % 100, 2) + NumberField(time / 60, 2) +
         NumberField(time % 60, 2) + "/";
}

}  // namespace

bool IsDue(int16 now, int16 due, int16 interval) {
  if (interval == 0) return false;
  const int d = due - now;
  if (d <= 0) return true;
  if (d <= interval) return false;
  return d <= 1440;  // further away, the due time lies beyond midnight
}

std::string NumberField(int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// /151405/4000.00N/09000.00W_270/008/T045/R...p012b0013h65g015U2k CR
// (the 15th at 14:05; wind 270 degrees 8 mph; 45 F; rain 12; 1013 mbar; 65 %; gust 15)
std::string BuildWxReport(const TWxData& wx, const char* latitude, const char* longitude) {
  const int16 pres = wx.Pres.Value;
  const int16 hum = wx.HumO.Value;
  const int pressure = Whole(pres) - (pres > 10000 ? 1000 : 0);
  const int humidity = Whole(hum) - (hum >= 1000 ? 100 : 0);
  return TimeStamp(wx) + (latitude ? latitude : "") + "/" + (longitude ? longitude : "") + "_" +
         NumberField(wx.WindD.Value, 3) + "/" + NumberField(Whole(wx.WindS.Value), 3) +
         "/T" + NumberField(Whole(wx.TempO.Value), 3) + "/R...p" + NumberField(wx.Rain.Value, 3) + "b" +
         NumberField(pressure, 4) + "h" + NumberField(humidity, 2) + "g" + NumberField(Whole(wx.GustS.Value), 3) +
         "U2k\r";
}

// /151405/Skelvane v0.1:free text CR
std::string BuildBeacon(const TWxData& wx, const char* text) {
  return TimeStamp(wx) + "Skelvane v0.1:" + (text ? text : "") + "\r";
}

// 14:05 WxData string built: /151405/.../U2k CR CR LF
std::string LogLine(int16 time, const char* kind, const char* built) {
  return NumberField(time / 60, 2) + ":" + NumberField(time % 60, 2) + " " + kind + " string built: " + built +
         "\r\n";
}
