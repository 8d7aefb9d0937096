// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/archive_csv.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "weather/archive_calendar.h"
#include "weather/climate_report.h"
#include "weather/day_series.h"

namespace {
namespace chr = std::chrono;
// Turns archive slots into CSV text from a single table that pairs each column's name with a
// function from slot to text. CsvHeader and CsvLine both walk that table, so names and values stay
// in the same order. CsvText builds the whole result in memory, while WriteCsv reads a run of days
// at a time and hands each run's lines to a callback before reading the next.
constexpr int MinutesPerHour = 60;
// The days read from the archive at once.
constexpr int32 DaysPerRead = 31;

using TStatOf = std::optional<TArchiveStat> TArchiveSlot::*;

// The member pointer picks Min, Max or Avg, so one function serves every statistic; a missing
// statistic gives an empty field, not a zero.
std::string Stat(const std::optional<TArchiveStat>& s, int16 TArchiveStat::*part) {
  return s ? TenthsText((*s).*part) : std::string();
}
std::string Tenths(const std::optional<int16>& v) { return v ? TenthsText(v) : std::string(); }
std::string Whole(const std::optional<int16>& v) { return v ? std::to_string(*v) : std::string(); }

// "2026-12-25T14:05", the station's own time without a zone.
std::string StationTime(const TArchiveSlot& s) {
  const TCalendarDate d = DateOf({s.Year, s.DayNumber});
  // Slot 169 starts at minute 845, which prints as 14:05.
  const int minute = s.Slot * MinutesPerSlot;
  char text[32];
  std::snprintf(text, sizeof text, "%sT%02d:%02d", IsoDateText(d).c_str(), minute / MinutesPerHour,
                minute % MinutesPerHour);
  return text;
}

// "2026-12-25T19:10:02Z"; empty for an imported slot.
std::string UtcTime(const TArchiveSlot& s) {
  // Zero marks a slot without a recorded time; without this test it would print as
  // 1970-01-01T00:00:00Z.
  if (s.UtcSeconds == 0) return {};
  const chr::sys_seconds t{chr::seconds{s.UtcSeconds}};
  // Rounding down to midnight leaves a remainder within one day, which hh_mm_ss then splits into
  // hours, minutes and seconds.
  const chr::sys_days day = chr::floor<chr::days>(t);
  const chr::year_month_day ymd{day};
  const chr::hh_mm_ss hms{t - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return text;
}

// Value returns plain text; CsvLine does the quoting, so a new column needn't care about commas.
struct TColumn {
  const char* Name;
  std::function<std::string(const TArchiveSlot&)> Value;
};

// The lambda captures both member pointers by value, so it stays valid inside the static table
// after this call returns.
TColumn StatColumn(const char* name, TStatOf stat, int16 TArchiveStat::*part) {
  return {name, [stat, part](const TArchiveSlot& s) { return Stat(s.*stat, part); }};
}

// The columns in order; the one list the header and the lines are made from.
const std::vector<TColumn>& Columns() {
  // Built once, on the first call. The order here is the order in the file, so moving or inserting
  // an entry shifts the fields for anyone who reads them by position.
  static const std::vector<TColumn> columns = {
      {"station_time", StationTime},
      {"utc_time", UtcTime},
      {"source", [](const TArchiveSlot& s) { return std::string(s.Source == TArchiveSource::Imported ? "imported" : "live"); }},
      StatColumn("temp_out_min", &TArchiveSlot::TempOutdoor, &TArchiveStat::Min),
      StatColumn("temp_out_max", &TArchiveSlot::TempOutdoor, &TArchiveStat::Max),
      StatColumn("temp_out_avg", &TArchiveSlot::TempOutdoor, &TArchiveStat::Avg),
      StatColumn("temp_in_min", &TArchiveSlot::TempIndoor, &TArchiveStat::Min),
      StatColumn("temp_in_max", &TArchiveSlot::TempIndoor, &TArchiveStat::Max),
      StatColumn("temp_in_avg", &TArchiveSlot::TempIndoor, &TArchiveStat::Avg),
      StatColumn("pressure_min", &TArchiveSlot::Pressure, &TArchiveStat::Min),
      StatColumn("pressure_max", &TArchiveSlot::Pressure, &TArchiveStat::Max),
      StatColumn("pressure_avg", &TArchiveSlot::Pressure, &TArchiveStat::Avg),
      StatColumn("hum_out_min", &TArchiveSlot::HumOutdoor, &TArchiveStat::Min),
      StatColumn("hum_out_max", &TArchiveSlot::HumOutdoor, &TArchiveStat::Max),
      StatColumn("hum_out_avg", &TArchiveSlot::HumOutdoor, &TArchiveStat::Avg),
      StatColumn("hum_in_min", &TArchiveSlot::HumIndoor, &TArchiveStat::Min),
      StatColumn("hum_in_max", &TArchiveSlot::HumIndoor, &TArchiveStat::Max),
      StatColumn("hum_in_avg", &TArchiveSlot::HumIndoor, &TArchiveStat::Avg),
      StatColumn("wind_min", &TArchiveSlot::WindSpeed, &TArchiveStat::Min),
      StatColumn("wind_max", &TArchiveSlot::WindSpeed, &TArchiveStat::Max),
      StatColumn("wind_avg", &TArchiveSlot::WindSpeed, &TArchiveStat::Avg),
      {"gust", [](const TArchiveSlot& s) { return Tenths(s.GustSpeed); }},
      {"gust_dir", [](const TArchiveSlot& s) { return Whole(s.GustDir); }},
      {"wind_dir_avg", [](const TArchiveSlot& s) { return Whole(s.WindDirAvg); }},
      {"rain_count_in", [](const TArchiveSlot& s) {
         // The cast reads the stored int16 as an unsigned counter, so -25536 is taken as 40000.
         // The fixed 'F' keeps this column independent of the slot's own TempUnit.
         return s.RainCount ? RainText(static_cast<uint16>(*s.RainCount), 'F') : std::string();
       }},
      {"temp_unit", [](const TArchiveSlot& s) { return std::string(1, s.TempUnit); }},
      {"speed_unit", [](const TArchiveSlot& s) { return s.SpeedUnit; }},
      {"pressure_unit", [](const TArchiveSlot& s) { return s.PressureUnit; }},
  };
  return columns;
}

// A unit is the only text a slot holds; one with a comma or a quote is quoted.
std::string Field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  // A quote inside the text is doubled, so a"b is written as "a""b".
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}
}  // namespace

// station_time,utc_time,source,temp_out_min,...,temp_unit,speed_unit,pressure_unit
std::string CsvHeader() {
  std::string out;
  // Names are joined without going through Field, so they must hold no comma, quote or line break.
  for (const TColumn& c : Columns()) out += (out.empty() ? "" : ",") + std::string(c.Name);
  return out + "\n";
}

// e.g. 2026-12-25T14:05,2026-12-25T19:10:02Z,live,31.8,32.4,32.1,68.0,68.2,68.1,
//      1012.9,1013.1,1013.0,80.0,81.5,80.7,40.0,40.2,40.1,2.0,9.0,5.1,12.0,270,265,1.05,F,mph,mbar
std::string CsvLine(const TArchiveSlot& slot) {
  std::string out;
  // A flag rather than CsvHeader's test for empty output: if the first field were empty, that test
  // would drop the comma after it.
  bool first = true;
  for (const TColumn& c : Columns()) {
    if (!first) out += ",";
    first = false;
    out += Field(c.Value(slot));
  }
  return out + "\n";
}

// An empty list still gives the header line.
std::string CsvText(const std::vector<TArchiveSlot>& slots) {
  std::string out = CsvHeader();
  for (const TArchiveSlot& s : slots) out += CsvLine(s);
  return out;
}

bool WriteCsv(const TArchiveReader& archive, const TArchiveDay& from, const TArchiveDay& to,
              const std::function<void(const std::string&)>& write, std::string& error) {
  // The header goes out before the first read, so when a later read fails the callback has already
  // received it and any earlier runs.
  write(CsvHeader());
  const int32 last = DayOrdinal(to);
  // Counting in ordinals lets a run cross a year's end. If `from` is after `to`, the loop doesn't
  // run and the result is the header alone, with true returned.
  for (int32 at = DayOrdinal(from); at <= last; at += DaysPerRead) {
    // Fresh for each run, because a reader may append to the vector; one kept across runs could
    // write earlier slots again.
    std::vector<TArchiveSlot> slots;
    // Both bounds are included, hence the - 1, and the minimum stops the last run at `to`: the 365
    // days of 2026 take eleven runs of 31 days and one of 24.
    if (!archive.SlotsBetween(DayOfOrdinal(at), DayOfOrdinal(std::min(at + DaysPerRead - 1, last)), slots, error))
      return false;
    std::string lines;
    for (const TArchiveSlot& s : slots) lines += CsvLine(s);
    // A run of days without slots still calls write, with an empty string.
    write(lines);
  }
  return true;
}
