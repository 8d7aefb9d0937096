// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/archive_json.h"

#include "weather/archive_calendar.h"
#include "weather/climate_report.h"
#include "web/station_text.h"
#include "web/text_escape.h"

namespace {
constexpr const char Null[] = "null";

std::string Tenths(const std::optional<int32>& v) { return v ? TenthsText(v) : Null; }

// The value is a bare JSON number, the date and time are quoted; an absent moment is null as a
// whole, not an object of nulls.
std::string Moment(const std::optional<TTimedValue>& v) {
  if (!v) return Null;
  return "{\"value\":" + TenthsText(v->Value) + ",\"date\":\"" + IsoDateText(DateOf(v->Day)) + "\",\"time\":\"" +
         MinuteText(v->Minute) + "\"}";
}

std::string SummaryJson(const TArchiveSummary& s) {
  // A degree-day sum of 0 is a real result too, so the count of days with a mean decides between
  // number and null. RainSlots does the same for rain.
  const bool days = s.DaysWithMean > 0;
  const std::optional<int> point = s.DominantPoint();
  return "{\"slots\":" + std::to_string(s.Slots) + ",\"mean\":" + Tenths(s.Temp.Mean()) +
         ",\"high\":" + Moment(s.TempHigh) + ",\"low\":" + Moment(s.TempLow) +
         ",\"heatingDegreeDays\":" + (days ? TenthsText(s.HeatingDegreeDays) : Null) +
         ",\"coolingDegreeDays\":" + (days ? TenthsText(s.CoolingDegreeDays) : Null) +
         ",\"rain\":" + (s.RainSlots ? RainText(s.Rain, s.TempUnit) : Null) + ",\"meanWind\":" + Tenths(s.Wind.Mean()) +
         ",\"gust\":" + Moment(s.Gust) + ",\"gustDir\":" + (s.GustDir ? std::to_string(*s.GustDir) : Null) +
         ",\"dominantDir\":" + (point ? JsonString(CompassPointName(*point)) : Null) +
         ",\"pressure\":" + Tenths(s.Pressure.Mean()) + ",\"humidity\":" + Tenths(s.Humidity.Mean()) + "}";
}
}  // namespace

std::string PeriodJson(const TPeriodSummary& period, const std::optional<TArchiveDay>& from) {
  // The units are taken once, from the whole, and stand for the parts too. The rain unit follows
  // the temperature unit here and in SummaryJson, so number and unit agree.
  const TArchiveSummary& w = period.Whole;
  std::string out = "{\"year\":" + std::to_string(period.Year) + ",\"month\":" + std::to_string(period.Month) +
                    (from ? ",\"from\":\"" + IsoDateText(DateOf(*from)) + "\"" : "") + ",\"units\":{\"temp\":" + JsonString(std::string(1, w.TempUnit)) +
                    ",\"speed\":" + JsonString(w.SpeedUnit) + ",\"pressure\":" + JsonString(w.PressureUnit) +
                    ",\"rain\":" + JsonString(RainUnit(w.TempUnit)) + "},\"total\":" + SummaryJson(w) + ",\"parts\":[";
  // The comma goes before each part but the first; no parts gives an empty array.
  for (size_t i = 0; i < period.Parts.size(); ++i) out += (i ? "," : "") + SummaryJson(period.Parts[i]);
  return out + "]}";
}
