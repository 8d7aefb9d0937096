// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/climate_report.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "weather/archive_calendar.h"

namespace {
// Prints a month's or a year's summary as a fixed-width text report. PeriodReportText picks the
// month or year form; either one puts together a centred title with the units, a table with one
// line per part, a line for the whole period, and a footer. The helpers turn empty values into
// dashes, so a reading that was never taken does not look like a zero. Nothing is read or stored
// here: the text depends on the summary and station passed in.
constexpr const char* MonthNames[MonthsPerYear] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr const char Missing[] = "---";
constexpr int MinutesPerHour = 60;
constexpr double MillimetresPerHundredth = 0.254;
// A day with at least this much rain is a day of rain (hundredths of an inch).
constexpr int32 RainDayHundredths = 1;

// The columns line up with the widths in TableLine's format, as do those of YearHead; a width
// changed in one place must be changed in all three.
constexpr const char MonthHead[] =
    "                                       HEAT   COOL          AVG\n"
    "       MEAN                             DEG    DEG         WIND               DOM\n"
    "DAY    TEMP  HIGH   TIME   LOW  TIME   DAYS   DAYS   RAIN SPEED  HIGH   TIME  DIR\n";
constexpr const char YearHead[] =
    "                                       HEAT   COOL          AVG\n"
    "       MEAN                             DEG    DEG         WIND               DOM\n"
    "MON    TEMP  HIGH    DAY   LOW   DAY   DAYS   DAYS   RAIN SPEED  HIGH    DAY  DIR\n";
constexpr const char Rule[] =
    "---------------------------------------------------------------------------------\n";

// Text beyond 255 characters is cut. The values go through C varargs, so strings must be passed as
// c_str().
std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// Drops the moment but keeps emptiness, so that TenthsText prints dashes for a missing extreme.
std::optional<int16> ValueOf(const std::optional<TTimedValue>& v) {
  return v ? std::optional<int16>(v->Value) : std::nullopt;
}

std::string ClockText(const std::optional<TTimedValue>& v) {
  if (!v) return Missing;
  // Minute 845 gives "14:05".
  return Format("%02d:%02d", v->Minute / MinutesPerHour, v->Minute % MinutesPerHour);
}

// The day of the month of a value, "24"; "12/24" where the months differ.
std::string DayText(const std::optional<TTimedValue>& v, bool withMonth) {
  if (!v) return Missing;
  const TCalendarDate d = DateOf(v->Day);
  return withMonth ? Format("%02d/%02d", d.Month, d.Day) : Format("%d", d.Day);
}

// Tests the days and not the sum: a mild month has a true "0.0", while one without any daily mean
// shows dashes.
std::string DegreeDaysText(const TArchiveSummary& s, int32 tenths) {
  return s.DaysWithMean ? TenthsText(tenths) : Missing;
}

std::string PointText(const TArchiveSummary& s) {
  const std::optional<int> p = s.DominantPoint();
  return p ? CompassPointName(*p) : Missing;
}

// A known dry period prints as zero; dashes mean that no slot had a known rise of the rain count.
// The temperature unit also decides between inches and millimetres.
std::string RainOf(const TArchiveSummary& s) { return s.RainSlots ? RainText(s.Rain, s.TempUnit) : Missing; }

// One line of the table: `label` is the day or the month; the extremes' moments are
// times of the day on a day's line, days of the month on a month's.
// e.g. " 14    34.2  41.0  14:05  27.5 06:30   30.8    0.0   0.95   4.3  21.0  15:20  W"
std::string TableLine(const std::string& label, const TArchiveSummary& s, bool moments, bool withMonth) {
  // One choice for the three moments of a line, so the high, the low and the gust are shown in the
  // same form.
  auto when = [&](const std::optional<TTimedValue>& v) { return moments ? ClockText(v) : DayText(v, withMonth); };
  // The temporary strings behind c_str() live until the end of this statement, which is long
  // enough for Format to copy them.
  return Format("%-4s %6s %5s %6s %5s %5s %6s %6s %6s %5s %5s %6s  %s\n", label.c_str(),
                TenthsText(s.Temp.Mean()).c_str(), TenthsText(ValueOf(s.TempHigh)).c_str(), when(s.TempHigh).c_str(),
                TenthsText(ValueOf(s.TempLow)).c_str(), when(s.TempLow).c_str(),
                DegreeDaysText(s, s.HeatingDegreeDays).c_str(), DegreeDaysText(s, s.CoolingDegreeDays).c_str(),
                RainOf(s).c_str(), TenthsText(s.Wind.Mean()).c_str(), TenthsText(ValueOf(s.Gust)).c_str(),
                when(s.Gust).c_str(), PointText(s).c_str());
}

std::string Header(const char* title, const TArchiveSummary& whole, const TReportStation& station) {
  // Centres the title in 80 columns: one of 31 characters gets (80 - 31) / 2 = 24 blanks. The
  // title must not exceed 80 characters, because the subtraction is unsigned.
  std::string out = Format("%*s%s\n\n", static_cast<int>((80 - std::string(title).size()) / 2), "", title);
  // Joined with + and not through Format, so a long station name or position is not cut.
  out += "NAME: " + (station.Name.empty() ? std::string(Missing) : station.Name) +
         "   POSITION: " + (station.Position.empty() ? std::string(Missing) : station.Position) + "\n";
  // The units are those of the period's first slot; a period without slots shows the summary's
  // defaults.
  out += Format("TEMPERATURE (%c), RAIN (%s), WIND SPEED (%s), PRESSURE (%s)\n", whole.TempUnit,
                RainUnit(whole.TempUnit), whole.SpeedUnit.c_str(), whole.PressureUnit.c_str());
  out += Format("DEGREE DAYS: BASE %s %c, FROM THE DAY'S MEAN.  DOM DIR: MODE OF 16 POINTS\n\n",
                TenthsText(DegreeDayBase(whole.TempUnit)).c_str(), whole.TempUnit);
  return out;
}

// The lines under the table: the means that have no column, and the extremes told whole.
std::string Footer(const TPeriodSummary& p, bool withMonth) {
  const TArchiveSummary& w = p.Whole;
  std::string out = "\nMEAN PRESSURE: " + TenthsText(w.Pressure.Mean()) + " " + w.PressureUnit +
                    "   MEAN HUMIDITY: " + TenthsText(w.Humidity.Mean()) + "%\n";
  out += "HIGHEST TEMPERATURE: " + TenthsText(ValueOf(w.TempHigh)) + " ON " + DayText(w.TempHigh, withMonth) +
         " AT " + ClockText(w.TempHigh) + "   LOWEST: " + TenthsText(ValueOf(w.TempLow)) + " ON " +
         DayText(w.TempLow, withMonth) + " AT " + ClockText(w.TempLow) + "\n";
  // The direction is tested apart from the speed, since a gust can be known without one.
  out += "HIGHEST GUST: " + TenthsText(ValueOf(w.Gust)) + " " + w.SpeedUnit + " FROM " +
         (w.GustDir ? std::to_string(*w.GustDir) + " DEG" : std::string(Missing)) + " ON " +
         DayText(w.Gust, withMonth) + " AT " + ClockText(w.Gust) + "\n";
  // The rain line counts days, and a year's Parts are months, so a year ends here.
  if (p.Month == 0) return out;
  int rainDays = 0;
  std::optional<size_t> wettest;
  for (size_t d = 0; d < p.Parts.size(); ++d) {
    // A day whose rain is unknown is neither a rain day nor a candidate for the wettest.
    if (p.Parts[d].RainSlots == 0) continue;
    if (p.Parts[d].Rain >= RainDayHundredths) ++rainDays;
    // The first of equally wet days wins. With 0, 35 and 35 hundredths on the first three days,
    // rainDays is 2 and the wettest is index 1, printed as day 2.
    if (!wettest || p.Parts[d].Rain > p.Parts[*wettest].Rain) wettest = d;
  }
  out += "RAIN: " + RainOf(w) + " " + RainUnit(w.TempUnit) + " ON " + std::to_string(rainDays) + " DAYS";
  // In a dry month wettest still points at the first day with a known count, so its amount is
  // checked before it is named.
  if (wettest && p.Parts[*wettest].Rain > 0)
    out += ", MOST IN A DAY " + RainOf(p.Parts[*wettest]) + " ON " + std::to_string(*wettest + 1);
  return out + "\n";
}
}  // namespace

std::string TenthsText(const std::optional<int32>& tenths) {
  if (!tenths) return Missing;
  const int32 v = *tenths;
  // The sign is printed on its own because -5 / 10 is 0 and would lose it: -5 gives "-0.5", and
  // -123 gives "-12.3".
  return Format("%s%d.%d", v < 0 ? "-" : "", std::abs(v) / 10, std::abs(v) % 10);
}

const char* RainUnit(char tempUnit) { return tempUnit == 'C' ? "mm" : "in"; }

// The stored unit is converted only for display: 95 hundredths print as "0.95" in inches and as
// "24.1" in millimetres.
std::string RainText(int32 hundredthsOfInch, char tempUnit) {
  if (tempUnit == 'C') return Format("%.1f", hundredthsOfInch * MillimetresPerHundredth);
  return Format("%d.%02d", hundredthsOfInch / 100, hundredthsOfInch % 100);
}

// e.g. the line of the 14th:
// " 14    34.2  41.0  14:05  27.5 06:30   30.8    0.0   0.95   4.3  21.0  15:20  W"
std::string MonthReportText(const TPeriodSummary& month, const TReportStation& station) {
  // Month must be 1 to 12 here; the 0 that marks a year would index before the first name.
  const std::string title = Format("MONTHLY CLIMATOLOGICAL SUMMARY for %s %04d", MonthNames[month.Month - 1], month.Year);
  std::string out = Header(title.c_str(), month.Whole, station) + MonthHead + Rule;
  // A day's line gives clock times, as its date is already the label.
  for (size_t d = 0; d < month.Parts.size(); ++d) out += TableLine(Format("%3d", static_cast<int>(d + 1)), month.Parts[d], true, false);
  // The whole month's extremes may fall on different days, so this line names days; the footer
  // adds their times.
  out += Rule + TableLine("", month.Whole, false, false);
  return out + Footer(month, false);
}

// e.g. the line of March: "MAR    41.3  62.0     24  21.5     3  731.2    0.0   2.35   6.1  38.0     14  W"
std::string YearReportText(const TPeriodSummary& year, const TReportStation& station) {
  const std::string title = Format("CLIMATOLOGICAL SUMMARY for %04d", year.Year);
  std::string out = Header(title.c_str(), year.Whole, station) + YearHead + Rule;
  // The label names the month, so the day alone is enough. Parts may hold at most twelve entries,
  // one for each name.
  for (size_t m = 0; m < year.Parts.size(); ++m) out += TableLine(MonthNames[m], year.Parts[m], false, false);
  // The year's extremes can fall in different months, so the dates here carry the month, such as
  // "03/24".
  out += Rule + TableLine("", year.Whole, false, true);
  return out + Footer(year, true);
}

std::string PeriodReportText(const TPeriodSummary& period, const TReportStation& station) {
  return period.Month ? MonthReportText(period, station) : YearReportText(period, station);
}
