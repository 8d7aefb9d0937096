// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/station_feed.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr long kSecondsPerDay = 86400;

int Pick(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

char HexDigit(std::mt19937& rng) { return "0123456789ABCDEF"[Pick(rng, 0, 15)]; }

}  // namespace

TStationFeed::TStationFeed(const TStationFeedConfig& config) : Config(config), Rng(config.Seed) {
  Config.DaysInYear = std::max(Config.DaysInYear, 1);
}

std::vector<std::string> TStationFeed::Next() {
  // The station's time for this record, wrapped into its year (a jump may go back past
  // 1 January).
  const long year = kSecondsPerDay * Config.DaysInYear;
  double at = Config.StartDay * static_cast<double>(kSecondsPerDay) + Config.StartSecond +
              Count * Config.SecondsPerRecord;
  if (Config.JumpAt >= 0 && Count >= Config.JumpAt) at += Config.JumpMinutes * 60.0;
  long secs = static_cast<long>(std::fmod(std::floor(at), static_cast<double>(year)));
  if (secs < 0) secs += year;
  const int day = static_cast<int>(secs / kSecondsPerDay);
  const int second = static_cast<int>(secs % kSecondsPerDay);

  TStationSample s = SampleAt(day, second / 60, Config.Seed, second % 60);
  // The model counts rain from 1 January; the station's counter only ever adds what
  // fell, so a clock set back or a new year does not make it fall.
  if (!Started) {
    RainCounter = s.Rain;
    Started = true;
  } else if (s.Rain > LastModelRain) {
    RainCounter += s.Rain - LastModelRain;
  }
  LastModelRain = s.Rain;
  s.Rain = static_cast<int16_t>(static_cast<uint16_t>(RainCounter));
  for (const TRainPoint& p : Config.RainScript)
    if (p.Record <= Count) s.Rain = static_cast<int16_t>(static_cast<uint16_t>(p.Count));
  LastSample = s;
  ++Count;

  const std::string end = Config.CrLf ? "\r\n" : "\r";
  std::vector<std::string> lines;
  if (Config.Garbage && Pick(Rng, 0, 1) == 1) lines.push_back(MakeGarbageLine(Rng) + end);
  lines.push_back(FormatRecord(s) + end);
  return lines;
}

std::string MakeGarbageLine(std::mt19937& rng) {
  std::string line;
  switch (Pick(rng, 0, 3)) {
    case 0: {  // free text, as a station prints in its other modes
      static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,:;-+=/#*";
      const int n = Pick(rng, 1, 60);
      for (int i = 0; i < n; ++i) line += kChars[Pick(rng, 0, static_cast<int>(sizeof kChars) - 2)];
      break;
    }
    case 1: {  // a record cut short or run long
      int n = Pick(rng, 0, 1) ? Pick(rng, 0, 39) : Pick(rng, 41, 80);
      line = "!!";
      for (int i = 0; i < n; ++i) line += HexDigit(rng);
      break;
    }
    case 2: {  // the right length, but one "!" only
      line = "!";
      line += static_cast<char>(Pick(rng, 0, 1) ? '?' : '0');
      for (int i = 0; i < 40; ++i) line += HexDigit(rng);
      break;
    }
    default: {  // line noise: NUL and bytes above 127 among the text
      const int n = Pick(rng, 4, 60);
      line += '\0';
      line += static_cast<char>(Pick(rng, 0x80, 0xFF));
      while (static_cast<int>(line.size()) < n) {
        char c = static_cast<char>(Pick(rng, 0, 255));
        if (c != '\r' && c != '\n') line += c;
      }
      std::shuffle(line.begin(), line.end(), rng);
      if (line[0] == '!') line[0] = '\0';
      break;
    }
  }
  return line;
}

std::vector<std::string> SplitLine(const std::string& line, std::mt19937& rng) {
  if (line.size() < 2) return {line};
  const int pieces = line.size() >= 3 ? Pick(rng, 2, 3) : 2;
  std::vector<size_t> cuts;
  while (static_cast<int>(cuts.size()) < pieces - 1) {
    size_t c = static_cast<size_t>(Pick(rng, 1, static_cast<int>(line.size()) - 1));
    if (std::find(cuts.begin(), cuts.end(), c) == cuts.end()) cuts.push_back(c);
  }
  std::sort(cuts.begin(), cuts.end());
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t c : cuts) {
    out.push_back(line.substr(from, c - from));
    from = c;
  }
  out.push_back(line.substr(from));
  return out;
}
