// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/aprs_decoders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

// Conversions of the two decoders: decode_aprs takes the wind field for knots and shows
// miles an hour, and the pressure in inches of mercury; js-aprs-fap gives metric units.
constexpr double MphPerKnot = 1.15078;
constexpr double InHgPerMbar = 0.0295333727;  // as decode_aprs has it
constexpr double MetresPerSecondPerMph = 0.44704;
constexpr double MmPerHundredthInch = 0.254;

// Status keeps -1 when the command could not be started, so a caller that expects 0 fails in that
// case as well as on a nonzero exit.
struct TRun {
  int Status = -1;
  std::string Out;
};

// The command goes through the shell, which is what lets callers redirect input and merge standard
// error into Out with 2>&1.
TRun Run(const std::string& command) {
  TRun r;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    // Reads to end of file before pclose, so a command with much output is never left blocked on a
    // full pipe while its end is awaited.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.Out.append(buf, n);
    r.Status = pclose(p);
  }
  return r;
}

// A scratch file holding text, removed when it goes.
struct TTempFile {
  std::string Path;
  explicit TTempFile(const std::string& text) {
    char name[] = "/tmp/skelvane-decode-XXXXXX";
    const int fd = mkstemp(name);
    // mkstemp is needed only to create a file under a unique name; the text is written through a
    // stream that opens the path again.
    if (fd >= 0) close(fd);
    Path = name;
    // The unnamed stream is destroyed at the end of this statement, which flushes the text before
    // a decoder opens the file.
    std::ofstream(Path, std::ios::binary) << text;
  }
  ~TTempFile() { std::remove(Path.c_str()); }
};

// Blank lines are kept but a final newline adds no element: "\nA\n" gives "" and "A". The line
// counts checked below depend on this.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The values of a standard weather report, read from its fixed fields; -1 for a wind,
// gust or rain field sent as dots.
struct TSentWx {
  bool Ok = false;
  std::string Stamp;  // "DD HH:MM"
  // Signed degrees: south and west are negative.
  double Latitude = 0, Longitude = 0;
  // PressureTenths is in tenths of a millibar; the rain fields below are in hundredths of an inch.
  int Direction = 0, SpeedMph = 0, GustMph = 0, TempF = 0, Humidity = 0, PressureTenths = 0;
  int RainHour = -1, Rain24 = -1, RainMidnight = -1;
};

// Expects a field the frame's pattern has matched, three digits or three dots, so stoi has a
// number to read; "008" gives 8.
int Optional(const std::string& f) { return f == "..." ? -1 : std::stoi(f); }

// The pattern must match the whole frame, so a field out of place leaves Ok false and the other
// values at their defaults. The groups are numbered in the order of the fields on the wire.
TSentWx ReadSent(const std::string& frame) {
  static const std::regex form(
      "[^>]+>[^:]+:/(\\d\\d)(\\d\\d)(\\d\\d)z(\\d\\d)(\\d\\d\\.\\d\\d)([NS])/(\\d\\d\\d)(\\d\\d\\.\\d\\d)([EW])_"
      "(\\d\\d\\d)/(\\d\\d\\d|\\.\\.\\.)g(\\d\\d\\d|\\.\\.\\.)t(-\\d\\d|\\d\\d\\d)r(\\d\\d\\d|\\.\\.\\.)p(\\d\\d\\d|\\.\\.\\.)"
      "P(\\d\\d\\d|\\.\\.\\.)h(\\d\\d)b(\\d{5})U2k");
  std::smatch m;
  TSentWx s;
  if (!std::regex_match(frame, m, form)) return s;
  s.Ok = true;
  s.Stamp = m[1].str() + " " + m[2].str() + ":" + m[3].str();
  // Whole degrees plus minutes over 60, then the sign: 4030.00N gives 40.5, and below 09030.00W
  // gives -90.5.
  s.Latitude = (std::stoi(m[4]) + std::stod(m[5]) / 60) * (m[6] == "S" ? -1 : 1);
  s.Longitude = (std::stoi(m[7]) + std::stod(m[8]) / 60) * (m[9] == "W" ? -1 : 1);
  s.Direction = std::stoi(m[10]);
  s.SpeedMph = Optional(m[11]);
  s.GustMph = Optional(m[12]);
  s.TempF = std::stoi(m[13]);
  s.RainHour = Optional(m[14]);
  s.Rain24 = Optional(m[15]);
  s.RainMidnight = Optional(m[16]);
  // Two digits cannot hold 100, so h00 stands for 100 %.
  s.Humidity = std::stoi(m[17]) == 0 ? 100 : std::stoi(m[17]);
  s.PressureTenths = std::stoi(m[18]);
  return s;
}

// A number a decoder printed, compared within its printed precision.
void ExpectNear(const std::map<std::string, std::string>& got, const std::string& key, double want, double within,
                const std::string& frame) {
  // A missing key ends this helper before the iterator is used; the caller goes on to its next
  // check. A tolerance of 0 demands the exact number.
  const auto it = got.find(key);
  ASSERT_NE(it, got.end()) << key << " missing for " << frame;
  EXPECT_NEAR(std::stod(it->second), want, within) << key << " of " << frame;
}

// Builds the text decode_aprs is expected to print, padded with zeros: -90.5 with 'E', 'W' and
// width 3 gives "W 090 30.0000".
std::string PositionText(double degrees, char plus, char minus, int width) {
  const double a = std::fabs(degrees);
  const int whole = static_cast<int>(a);
  char text[32];
  std::snprintf(text, sizeof text, "%c %0*d %07.4f", degrees < 0 ? minus : plus, width, whole, (a - whole) * 60);
  return text;
}

// decode_aprs's line of weather items, e.g. "wind 9.2 mph, direction 270, gust 15,
// temperature -5, rain 0.02 in last hour, humidity 65, barometer 29.92, "U2k"", keyed.
std::map<std::string, std::string> WeatherItems(const std::string& line) {
  // Groups 1 to 18 form pairs of a label and its value, and one alternative matches at a time, so
  // a single pair is set. Group 19 is the quoted comment.
  static const std::regex item(
      "(wind) (\\S+) mph|(direction) (\\S+)|(gust) (\\S+)|(temperature) (\\S+)|rain (\\S+) in (last hour)|"
      "rain (\\S+) in (last 24 hours)|rain (\\S+) (since midnight)|(humidity) (\\S+)|(barometer) (\\S+)|\"(.*)\"");
  std::map<std::string, std::string> out;
  size_t at = 0;
  while (at <= line.size()) {
    size_t end = line.find(", ", at);
    if (end == std::string::npos) end = line.size();
    const std::string text = line.substr(at, end - at);
    std::smatch m;
    // Unknown items are collected under one key, so the caller can reject them with a single
    // check. An empty item lands here too.
    if (!std::regex_match(text, m, item)) {
      out["unexpected"] += text + ";";
    } else if (m[19].matched) {
      out["comment"] = m[19];
    } else {
      for (size_t g = 1; g + 1 < m.size(); ++g)
        if (m[g].matched && m[g + 1].matched) {
          // Rain puts the amount before the label, the others after it. A first character that is
          // a digit or a minus marks the amount: "rain 0.02 in last hour" is stored as "last hour"
          // = "0.02".
          const bool nameFirst = !std::isdigit(static_cast<unsigned char>(m[g].str()[0])) && m[g].str()[0] != '-';
          if (nameFirst) out[m[g]] = m[g + 1];
          else out[m[g + 1]] = m[g];
          break;
        }
    }
    // Steps over the separator; after the last item this passes the end of the line and stops the
    // loop.
    at = end + 2;
  }
  return out;
}

// Compares the printed lines by index, so the line count has to be asserted before any of them is
// read.
void CheckDecodeAprs(const std::string& frame, const TSentWx& s) {
  const std::vector<std::string> lines = Lines(DecodeAprs(frame));
  // A blank line, the frame, its kind, the position, the weather: any warning would be
  // a line more.
  ASSERT_EQ(lines.size(), 5u) << DecodeAprs(frame);
  EXPECT_EQ(lines[1], frame);
  // rfind with position 0 tests for a prefix; the rest of the line is left open.
  EXPECT_EQ(lines[2].rfind("Weather Report, WEATHER Station", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3], PositionText(s.Latitude, 'N', 'S', 2) + ", " + PositionText(s.Longitude, 'E', 'W', 3));
  // Without a wind speed decode_aprs leaves out the whole wind item, direction too.
  const bool noSpeed = s.SpeedMph < 0;
  if (noSpeed) {
    EXPECT_EQ(lines[4].rfind(", ", 0), 0u) << lines[4];
  }
  // The leading separator is cut off, or the empty item before it would be counted as unexpected.
  const auto items = WeatherItems(noSpeed ? lines[4].substr(2) : lines[4]);
  EXPECT_EQ(items.count("unexpected"), 0u) << lines[4];
  // The wire carries miles an hour; decode_aprs reads the field as knots.
  if (noSpeed) {
    EXPECT_EQ(items.count("wind") + items.count("direction"), 0u) << frame;
  } else {
    // A sent 8 mph is expected as 9.206, which prints as 9.2. The tolerance is half of the last
    // printed digit and a little more for rounding.
    ExpectNear(items, "wind", s.SpeedMph * MphPerKnot, 0.051, frame);
    ExpectNear(items, "direction", s.Direction, 0, frame);
  }
  if (s.GustMph < 0)
    EXPECT_EQ(items.count("gust"), 0u) << frame;
  else
    ExpectNear(items, "gust", s.GustMph, 0, frame);
  ExpectNear(items, "temperature", s.TempF, 0, frame);
  ExpectNear(items, "humidity", s.Humidity, 0, frame);
  // 10132 tenths are 1013.2 mbar, or 29.923 inches, against a printed 29.92.
  ExpectNear(items, "barometer", s.PressureTenths / 10.0 * InHgPerMbar, 0.0051, frame);
  const struct {
    const char* Key;
    int Value;
  } rain[] = {{"last hour", s.RainHour}, {"last 24 hours", s.Rain24}, {"since midnight", s.RainMidnight}};
  // A field sent as dots must be absent, not zero; a sent 12 is expected as 0.12 inch.
  for (const auto& r : rain) {
    if (r.Value < 0)
      EXPECT_EQ(items.count(r.Key), 0u) << r.Key << " of " << frame;
    else
      ExpectNear(items, r.Key, r.Value / 100.0, 0.0051, frame);
  }
  EXPECT_EQ(items.count("comment") ? items.at("comment") : "", "U2k") << lines[4];
}

// Works on the keyed fields of FapDecode. Keys are looked up with count before at, so a missing
// one is reported as a mismatch with "" instead of throwing.
void CheckFap(const std::string& frame, const TSentWx& s) {
  const auto decoded = FapDecode({frame});
  ASSERT_EQ(decoded.size(), 1u);
  const auto& got = decoded[0];
  // The message is evaluated only when the check fails, which means the key exists and at can find
  // it.
  EXPECT_EQ(got.count("resultcode"), 0u) << got.at("resultcode") << " for " << frame;
  EXPECT_EQ(got.count("type") ? got.at("type") : "", "location") << frame;
  EXPECT_EQ(got.count("symboltable") ? got.at("symboltable") : "", "/");
  EXPECT_EQ(got.count("symbolcode") ? got.at("symbolcode") : "", "_");
  EXPECT_EQ(got.count("utc") ? got.at("utc") : "", s.Stamp) << frame;
  ExpectNear(got, "latitude", s.Latitude, 1e-4, frame);
  ExpectNear(got, "longitude", s.Longitude, 1e-4, frame);
  // js-aprs-fap reads the wind as miles an hour and gives metres a second.
  ExpectNear(got, "wx.wind_direction", s.Direction, 0, frame);
  if (s.SpeedMph < 0)
    EXPECT_EQ(got.count("wx.wind_speed"), 0u) << frame;
  else
    ExpectNear(got, "wx.wind_speed", s.SpeedMph * MetresPerSecondPerMph, 0.051, frame);
  if (s.GustMph < 0)
    EXPECT_EQ(got.count("wx.wind_gust"), 0u) << frame;
  else
    ExpectNear(got, "wx.wind_gust", s.GustMph * MetresPerSecondPerMph, 0.051, frame);
  // 45 F is expected as 7.22 C.
  ExpectNear(got, "wx.temp", (s.TempF - 32) * 5.0 / 9.0, 0.051, frame);
  ExpectNear(got, "wx.humidity", s.Humidity, 0, frame);
  ExpectNear(got, "wx.pressure", s.PressureTenths / 10.0, 0.051, frame);
  const struct {
    const char* Key;
    int Value;
  } rain[] = {{"wx.rain_1h", s.RainHour}, {"wx.rain_24h", s.Rain24}, {"wx.rain_midnight", s.RainMidnight}};
  // Set by the rain fields alone; a missing wind speed or gust does not change where the unit code
  // is looked for.
  bool dots = false;
  for (const auto& r : rain) {
    if (r.Value < 0) {
      dots = true;
      EXPECT_EQ(got.count(r.Key), 0u) << r.Key << " of " << frame;
    } else {
      // 12 hundredths of an inch are expected as 3.048 mm.
      ExpectNear(got, r.Key, r.Value * MmPerHundredthInch, 0.051, frame);
    }
  }
  // The unit code; after a field of dots this decoder leaves the rest as the comment.
  if (dots)
    EXPECT_EQ(got.count("comment") ? got.at("comment").substr(got.at("comment").size() - 3) : "", "U2k") << frame;
  else
    EXPECT_EQ(got.count("wx.soft") ? got.at("wx.soft") : "", "U2k") << frame;
}

}  // namespace

// The scratch file lives until the return, so it outlasts the command. Failure is reported with
// EXPECT, since ASSERT cannot be used in a function that returns a value.
std::string DecodeAprs(const std::string& frame) {
  TTempFile file(frame + "\n");
  const TRun r = Run("decode_aprs " + file.Path + " 2>&1");
  EXPECT_EQ(r.Status, 0) << "decode_aprs did not run: " << r.Out;
  // Removes terminal escape sequences, ESC and "[" up to the closing letter, so that callers can
  // compare lines as plain text.
  return std::regex_replace(r.Out, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
}

// Sends the frames on standard input, one a line, and reads back one line of tab-separated
// key=value fields for each, so results are matched to frames by position.
std::vector<std::map<std::string, std::string>> FapDecode(const std::vector<std::string>& frames) {
  std::vector<std::map<std::string, std::string>> out;
  const std::string dir = SKELVANE_DECODERS_DIR;
  if (!std::filesystem::exists(dir + "/node_modules/js-aprs-fap/package.json")) {
    ADD_FAILURE() << "js-aprs-fap is not installed in " << dir
                  << ": the test Decoders.InstallJsAprsFap installs it with npm (is there a network?)";
    // The empty result makes the callers here stop at their size check.
    return out;
  }
  std::string text;
  for (const auto& f : frames) text += f + "\n";
  TTempFile file(text);
  const TRun r = Run(std::string(SKELVANE_NODE) + " " + SKELVANE_FAP_SCRIPT + " " + dir + " < " + file.Path + " 2>&1");
  EXPECT_EQ(r.Status, 0) << "js-aprs-fap did not run: " << r.Out;
  for (const std::string& line : Lines(r.Out)) {
    std::map<std::string, std::string> fields;
    std::istringstream in(line);
    for (std::string kv; std::getline(in, kv, '\t');) {
      // Splits at the first '=', so a value may itself contain one; a piece without any is
      // dropped.
      const size_t eq = kv.find('=');
      if (eq != std::string::npos) fields[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    // A line without fields still adds an empty map, which keeps the positions aligned.
    out.push_back(fields);
  }
  // Standard error is merged into the output, so a stray message also shows up here as a line too
  // many.
  EXPECT_EQ(out.size(), frames.size()) << r.Out;
  return out;
}

// Stops on a frame ReadSent could not parse, before default values are compared with the decoders'
// output.
void ExpectWeatherDecodedAsSent(const std::string& frame) {
  const TSentWx s = ReadSent(frame);
  ASSERT_TRUE(s.Ok) << "not a standard weather report: " << frame;
  CheckDecodeAprs(frame, s);
  CheckFap(frame, s);
}

// Takes the expected time and text from the frame itself, then asks both decoders. decode_aprs has
// to print exactly four lines: a blank one, the frame, its kind and the text.
void ExpectStatusDecodedAsSent(const std::string& frame) {
  static const std::regex form("[^>]+>[^:]+:>(\\d\\d)(\\d\\d)(\\d\\d)z(.*)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(frame, m, form)) << "not a status report: " << frame;
  const std::string text = m[4];
  const std::vector<std::string> lines = Lines(DecodeAprs(frame));
  ASSERT_EQ(lines.size(), 4u) << DecodeAprs(frame);
  EXPECT_EQ(lines[2].rfind("Status Report", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3], text);
  const auto decoded = FapDecode({frame});
  ASSERT_EQ(decoded.size(), 1u);
  const auto& got = decoded[0];
  EXPECT_EQ(got.count("type") ? got.at("type") : "", "status") << frame;
  EXPECT_EQ(got.count("status") ? got.at("status") : "", text) << frame;
  EXPECT_EQ(got.count("utc") ? got.at("utc") : "", m[1].str() + " " + m[2].str() + ":" + m[3].str()) << frame;
  EXPECT_EQ(got.count("latitude"), 0u) << "a status report has no position: " << frame;
}
