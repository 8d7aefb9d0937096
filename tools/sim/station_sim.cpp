// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/station_sim.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMinutesPerDay = 1440;

uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A repeatable random number in [0, 1) for a channel of the model and an index.
double Unit(uint32_t seed, uint32_t channel, int64_t index) {
  uint64_t h = Mix((static_cast<uint64_t>(seed) << 32) ^ channel);
  h = Mix(h ^ static_cast<uint64_t>(index));
  return static_cast<double>(h >> 11) / 9007199254740992.0;
}

// Smooth noise in [-1, 1]: random knots every `span` minutes, eased in between, so a
// reading wanders instead of jumping from one record to the next.
double Smooth(uint32_t seed, uint32_t channel, double t, double span) {
  double x = t / span;
  double k = std::floor(x);
  double f = x - k;
  f = f * f * (3 - 2 * f);
  double a = Unit(seed, channel, static_cast<int64_t>(k)) * 2 - 1;
  double b = Unit(seed, channel, static_cast<int64_t>(k) + 1) * 2 - 1;
  return a + (b - a) * f;
}

// The shape of a day, -1 at the coldest (06:00) and 1 at the warmest (15:00): nine
// hours of warming and fifteen of cooling, each half a cosine.
double DayCurve(double minute) {
  const double low = 360, high = 900;
  if (minute >= low && minute < high) return -std::cos(kPi * (minute - low) / (high - low));
  double since = minute >= high ? minute - high : minute + kMinutesPerDay - high;
  return std::cos(kPi * since / (kMinutesPerDay - (high - low)));
}

struct TShower {
  int Start = 0;     // minute of the day
  int Duration = 0;  // minutes, 0 for a dry day
  int Amount = 0;    // hundredths of an inch
};

// About one day in four has a shower, within the day; some 30 inches a year.
TShower ShowerOn(uint32_t seed, int day) {
  TShower s;
  if (Unit(seed, 12, day) >= 0.25) return s;
  s.Duration = 20 + static_cast<int>(Unit(seed, 13, day) * 220);
  s.Start = static_cast<int>(Unit(seed, 14, day) * (kMinutesPerDay - s.Duration));
  s.Amount = 2 + static_cast<int>(Unit(seed, 15, day) * 68);
  return s;
}

int RainOfShower(const TShower& s, int minute) {
  if (s.Duration == 0 || minute < s.Start) return 0;
  if (minute >= s.Start + s.Duration) return s.Amount;
  return s.Amount * (minute - s.Start) / s.Duration;
}

int16_t Tenths(double v, double lo, double hi) {
  return static_cast<int16_t>(std::lround(std::clamp(v, lo, hi) * 10));
}

}  // namespace

uint16_t RawWindField(int16_t windTenthsMph) {
  if (windTenthsMph <= 0) return 0;
  uint32_t raw = (static_cast<uint32_t>(windTenthsMph) * 1696u + 999u) / 1000u;
  return static_cast<uint16_t>(std::min<uint32_t>(raw, 0xFFFF));
}

TLoggerFields RawFields(const TStationSample& s) {
  return {
      RawWindField(s.WindTenthsMph),
      static_cast<uint16_t>(std::clamp<int>(s.WindDirRaw, 0, 255)),
      static_cast<uint16_t>(s.TempOut),  // negative temperatures go out as two's complement
      static_cast<uint16_t>(s.Rain),
      static_cast<uint16_t>(s.Pressure),
      static_cast<uint16_t>(s.TempIn),
      static_cast<uint16_t>(s.HumOut),
      static_cast<uint16_t>(s.HumIn),
      static_cast<uint16_t>(s.Day),
      static_cast<uint16_t>(s.Minute),
  };
}

std::string FormatRecord(const TStationSample& s) { return LoggerLine(RawFields(s)); }

TStationSample SampleAt(int day, int minute, uint32_t seed, int second) {
  const double m = minute + second / 60.0;
  const double t = static_cast<double>(day) * kMinutesPerDay + m;  // minutes since 1 January
  const TShower shower = ShowerOn(seed, day);
  const bool raining = shower.Duration > 0 && minute >= shower.Start && minute < shower.Start + shower.Duration;
  const double curve = DayCurve(m);

  // Seasons peak in mid-July; the day's swing and the weather's own wander come on top.
  const double season = 52 + 22 * std::cos(2 * kPi * (day - 196) / 365.0);
  const double swing = 9 + 3 * Smooth(seed, 1, t, 3 * kMinutesPerDay);
  double tempOut = season + swing * curve + 4 * Smooth(seed, 2, t, 360) + 1.2 * Smooth(seed, 3, t, 45);
  if (raining) tempOut -= 3;
  const double tempIn = 69.5 + 1.5 * DayCurve(std::fmod(m + 1380, kMinutesPerDay)) + 0.4 * Smooth(seed, 4, t, 120);

  // Weather systems over a couple of days, plus the twice-daily pressure tide.
  const double pressure = 1013 + 12 * Smooth(seed, 5, t, 2.5 * kMinutesPerDay) + 3 * Smooth(seed, 6, t, 480) +
                          0.8 * std::cos(4 * kPi * (m - 600) / kMinutesPerDay);

  // Air dries as it warms: humidity follows the day curve the other way.
  double humOut = 70 - 24 * curve + 8 * Smooth(seed, 7, t, 720);
  if (raining) humOut = std::max(humOut, 93 + 5 * Smooth(seed, 16, t, 30));
  const double humIn = 41 + 6 * Smooth(seed, 8, t, kMinutesPerDay);

  // Wind: a wandering mean, livelier in the afternoon and in showers; every reading is
  // a gust or a lull around it.
  double mean = 6 + 5 * Smooth(seed, 9, t, 240) + 2.5 * (curve + 1) + (raining ? 5 : 0);
  mean = std::max(mean, 0.5);
  const int64_t tick = (static_cast<int64_t>(day) * kMinutesPerDay + minute) * 60 + second;
  const double gust = Unit(seed, 17, tick);
  double wind = mean * (0.55 + 0.8 * gust) + (gust > 0.92 ? mean * 0.6 : 0);
  double dir = 250 + 70 * Smooth(seed, 10, t, 2 * kMinutesPerDay) + 25 * Smooth(seed, 11, t, 40) +
               30 * (Unit(seed, 18, tick) - 0.5);
  dir = std::fmod(std::fmod(dir, 360) + 360, 360);

  int rain = 0;
  for (int d = 0; d < day; ++d) rain += ShowerOn(seed, d).Amount;
  rain += RainOfShower(shower, minute);

  TStationSample s;
  s.WindTenthsMph = Tenths(wind, 0, 150);
  s.WindDirRaw = static_cast<int16_t>(std::lround(dir * 255 / 360) % 256);
  s.TempOut = Tenths(tempOut, -60, 130);
  s.Rain = static_cast<int16_t>(std::min(rain, 32767));
  s.Pressure = Tenths(pressure, 950, 1070);
  s.TempIn = Tenths(tempIn, 40, 100);
  s.HumOut = Tenths(humOut, 5, 100);
  s.HumIn = Tenths(humIn, 10, 90);
  s.Day = static_cast<int16_t>(day);
  s.Minute = static_cast<int16_t>(minute);
  return s;
}
