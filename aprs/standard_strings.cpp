// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/standard_strings.h"

#include <algorithm>
#include <cstdlib>

#include "aprs/wx_strings.h"
#include "weather/rain_history.h"
#include "weather/wxdata.h"

namespace {

constexpr int DegreesNorth = 360;  // 000 reads as "no direction" on some receivers
constexpr int MostField3 = 999;    // what three digits hold
constexpr int LeastTemperatureF = -99;  // what a sign and two digits hold
constexpr int LeastHumidityPercent = 1;  // "h00" is 100 %
constexpr int FullHumidityPercent = 100;
constexpr int MostPressureTenthsMbar = 99999;

// Tenths to whole units, halves away from zero.
int Whole(int16 tenths) {
  const int t = tenths;
  return t >= 0 ? (t + 5) / 10 : -((-t + 5) / 10);
}

// value brought into lo..hi, in width digits with leading zeros.
std::string Digits(int value, int width, int lo, int hi) { return NumberField(std::clamp(value, lo, hi), width); }

// "ttt": whole degrees F, the sign counting as a digit: "-05", "045", "105".
std::string Temperature(int16 tenthsF) {
  const int f = std::clamp(Whole(tenthsF), LeastTemperatureF, MostField3);
  return f < 0 ? "-" + NumberField(-f, 2) : NumberField(f, 3);
}

// "hh": whole percent, 100 % as "00".
std::string Humidity(int16 tenthsPercent) {
  const int h = std::clamp(Whole(tenthsPercent), LeastHumidityPercent, FullHumidityPercent);
  return h == FullHumidityPercent ? "00" : NumberField(h, 2);
}

// "sss" and "ggg": whole mph, dots for no speed (a negative one is a count past what the
// conversion holds, never calm).
std::string Speed(int16 tenthsMph) {
  return tenthsMph < 0 ? "..." : Digits(Whole(tenthsMph), 3, 0, MostField3);
}

// "rrr": hundredths of an inch, dots when not known.
std::string Rain(int16 hundredths) {
  return hundredths == UnknownRain ? "..." : Digits(hundredths, 3, 0, MostField3);
}

// "DDHHMMz": day of the month, hour and minute in UTC.
std::string ZuluStamp(const TUtcTime& utc) {
  return NumberField(utc.MonthDay, 2) + NumberField(utc.Hour, 2) + NumberField(utc.Minute, 2) + "z";
}

}  // namespace

// /151405z4000.00N/09000.00W_270/008g015t045r000p012P004h65b10130U2k CR
// (the 15th at 14:05 UTC; wind from 270 degrees at 8 mph, gusts 15 mph; 45 F; no rain
// in the last hour, 0.12 in in the last 24 hours, 0.04 in since midnight; 65 %;
// 1013.0 mbar). The wire carries wind and gust in mph, as the weather chapter of APRS
// 1.0.1 gives them; the gust is the peak of the last five minutes.
std::string BuildStandardWxReport(const TWxData& wx, const TRainFigures& rain, const TUtcTime& utc,
                                  const char* latitude, const char* longitude) {
  const int direction = wx.WindD.Value == 0 ? DegreesNorth : wx.WindD.Value;
  return "/" + ZuluStamp(utc) + (latitude ? latitude : "") + "/" + (longitude ? longitude : "") + "_" +
         Digits(direction, 3, 0, DegreesNorth) + "/" + Speed(wx.WindS.Value) + "g" +
         Speed(wx.WindPeak.Peak(wx.RunMinute())) + "t" + Temperature(wx.TempO.Value) + "r" +
         Rain(rain.LastHour) + "p" + Rain(rain.Last24Hours) + "P" + Rain(rain.SinceMidnight) + "h" +
         Humidity(wx.HumO.Value) + "b" + Digits(wx.Pres.Value, 5, 0, MostPressureTenthsMbar) + "U2k\r";
}

// >151405zSkelvane v0.1:free text CR
std::string BuildStatusBeacon(const TUtcTime& utc, const char* text) {
  return ">" + ZuluStamp(utc) + "Skelvane v0.1:" + (text ? text : "") + "\r";
}
