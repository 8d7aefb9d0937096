// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/station_json.h"

#include "ui/graph_kinds.h"
#include "ui/readout_panel.h"
#include "weather/cells.h"
#include "weather/day_set.h"
#include "weather/wxdata.h"
#include "web/reading_value.h"
#include "web/station_text.h"
#include "web/station_view.h"
#include "web/text_escape.h"

namespace {
// The graphs' values are tenths of their unit.
constexpr int SlotDecimals = 1;

// The feed's state as /now.json names it.
const char* FeedName(TFeedState state) {
  // The page's script compares the feed with "stale", so that word must not change here alone.
  switch (state) {
    case TFeedState::Waiting: return "waiting";
    case TFeedState::Fresh: return "fresh";
    case TFeedState::Stale: return "stale";
  }
  // Reached only by a value outside the enumerators.
  return "waiting";
}

// Lets a client tell "not known" from a text, as JSON null stands without quotes.
std::string TextOrNull(const std::string& text) { return text.empty() ? "null" : JsonString(text); }

// Gives one member, the name and its object, without the braces around the set; ReadingsJson adds
// those and the commas.
std::string Reading(const TWxData& wx, int index) {
  const TReading& reading = ReadoutReading(wx, index);
  std::string out = JsonString(ReadoutName(index)) + ":{\"label\":" + JsonString(ReadoutLabel(index)) +
                    ",\"text\":" + JsonString(PanelText(reading));
  const TReadingValue value = ValueOf(reading);
  // The date and the time get neither value nor unit, only their label and text.
  if (value.Quantity != TQuantity::None) {
    // While FirstRecord is set the value is null, but the unit is still given, so the reading
    // keeps its shape from the start.
    out += ",\"value\":" + (FirstRecord ? std::string("null") : FixedText(value.Value, value.Decimals)) +
           ",\"unit\":" + JsonString(value.Unit);
  }
  return out + "}";
}

// Keeps the vector's order, newest last; the page's script turns it round for display.
std::string Frames(const std::vector<TFrameSeen>& frames) {
  std::string out = "[";
  for (const TFrameSeen& f : frames) {
    // A length above 1 means something already follows the opening bracket, so a comma is due.
    if (out.size() > 1) out += ",";
    out += "{\"time\":" + TextOrNull(MinuteText(f.Minute)) + ",\"text\":" + JsonString(f.Text) + "}";
  }
  return out + "]";
}

// The cast comes before the division, which would otherwise drop the tenths: 725 with a divisor of
// 10 gives 72.5, not 72.
std::string SlotValue(int16 stored, int16 divisor) { return FixedText(static_cast<double>(stored) / divisor, SlotDecimals); }

// Each slot becomes [max, min, average] or null, in the unit the kind takes from wx. The divisor
// turns the stored whole numbers into that unit.
std::string Series(const TWxData& wx, const TGraphKind& kind, const TDaySet& day) {
  const TDaySeries& s = kind.Series(day);
  const int16 divisor = static_cast<int16>(kind.ScaleDivisor);
  std::string out = JsonString(kind.Name) + ":{\"title\":" + JsonString(kind.PageTitle) + ",\"unit\":" +
                    JsonString(kind.Unit(wx)) + ",\"slots\":[";
  for (int16 i = 0; i < s.SlotCount(); ++i) {
    if (i > 0) out += ",";
    // The maximum alone marks a slot without data. It is written as null and not skipped, so a
    // place in the array still gives the slot: with slotMinutes from DayJson, element i starts at
    // i * slotMinutes.
    if (s.GetMax(i) == EmptyMax) {
      out += "null";
      continue;
    }
    const int16 avg = s.GetAvg(i);
    // The average has an empty mark of its own, so it can be null beside a known maximum and
    // minimum.
    out += "[" + SlotValue(s.GetMax(i), divisor) + "," + SlotValue(s.GetMin(i), divisor) + "," +
           (avg == EmptyAvg ? std::string("null") : SlotValue(avg, divisor)) + "]";
  }
  return out + "]}";
}

// "aprsIs":{"server":"rotate.aprs2.net:14580","login":"N0CALL","state":"verified","lastError":"",
// "lastReport":"N0CALL>APRS,TCPIP*:/...","reportsSent":3,"connects":1,"failures":0}; null when off.
std::string AprsIsJson(const TAprsIsView& is) {
  // Null, and not an object of empty fields, is what the page's script tests before it touches the
  // line.
  if (!is.On) return "null";
  return "{\"server\":" + JsonString(is.Server) + ",\"login\":" + JsonString(is.Login) + ",\"state\":" +
         JsonString(is.State) + ",\"lastError\":" + JsonString(is.LastError) + ",\"lastReport\":" +
         JsonString(is.LastReport) + ",\"reportsSent\":" + std::to_string(is.Counts.ReportsSent) +
         ",\"connects\":" + std::to_string(is.Counts.Connects) + ",\"failures\":" +
         std::to_string(is.Counts.Failures) + "}";
}
// "mqtt":{"broker":"localhost","topic":"skelvane/N0CALL","state":"connected","lastError":"",
// "published":12,"connects":1,"failures":0}; null when off.
std::string MqttJson(const TMqttView& m) {
  if (!m.On) return "null";
  return "{\"broker\":" + JsonString(m.Broker) + ",\"topic\":" + JsonString(m.Topic) + ",\"state\":" +
         JsonString(m.State) + ",\"lastError\":" + JsonString(m.LastError) + ",\"published\":" +
         std::to_string(m.Counts.Published) + ",\"connects\":" + std::to_string(m.Counts.Connects) +
         ",\"failures\":" + std::to_string(m.Counts.Failures) + "}";
}
}  // namespace

// Used by both /now.json and the MQTT state message, so a change here reaches both. The discovery
// templates look up these keys and their "value" field.
std::string ReadingsJson(const TWxData& wx) {
  std::string out = "{";
  for (int i = 0; i < TReadoutPanel::Count; ++i) {
    if (i > 0) out += ",";
    out += Reading(wx, i);
  }
  return out + "}";
}

// Needs a view whose Wx is set.
std::string NowJson(const TStationView& view) {
  const TWxData& wx = *view.Wx;
  std::string out = "{\"readings\":" + ReadingsJson(wx);
  // The page's script reads status, summary, lastRecord, feed, sent, heard and aprsIs by these
  // names, so renaming one means changing the script as well.
  out += ",\"status\":" + JsonString(view.Status) + ",\"summary\":" + JsonString(view.Summary) +
         ",\"lastRecord\":" + TextOrNull(LastRecordText(wx)) + ",\"feed\":" + JsonString(FeedName(view.Feed)) +
         ",\"sent\":" + Frames(view.Sent) +
         ",\"heard\":" + Frames(view.Heard) + ",\"aprsIs\":" + AprsIsJson(view.AprsIs) +
         ",\"mqtt\":" + MqttJson(view.Mqtt) + "}\n";
  return out;
}

std::string DayJson(const TWxData& wx, const TDaySet& day, const char* dayName) {
  // The name is written as given; nothing here checks it against the day, so the caller must pass
  // a matching pair.
  std::string out = "{\"day\":" + JsonString(dayName) + ",\"dayNumber\":" + std::to_string(day.DayNumber) +
                    ",\"year\":" + std::to_string(day.Year) + ",\"slotMinutes\":" + std::to_string(MinutesPerSlot) +
                    ",\"series\":{";
  // The series are keyed by kind name and follow the order of GraphKinds, so a kind added to that
  // table and its count appears here too.
  for (int k = 0; k < GraphKindCount; ++k) {
    if (k > 0) out += ",";
    out += Series(wx, GraphKinds[k], day);
  }
  return out + "}}\n";
}
