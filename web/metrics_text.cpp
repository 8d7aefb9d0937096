// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/metrics_text.h"

#include <cstdio>
#include <cstring>

#include "ui/readout_panel.h"
#include "weather/wxdata.h"
#include "web/reading_value.h"
#include "web/station_view.h"

namespace {
// A value that goes up and down, or one that only grows until it starts again from 0
// (Prometheus takes such a drop for a reset, not for a fall).
enum class TMetricKind { Gauge, Counter };
const char* TypeText(TMetricKind kind) { return kind == TMetricKind::Counter ? "counter" : "gauge"; }

// The metric of each readout that holds a quantity, by the readout's name.
struct TReadingMetric {
  // Compared with ReadoutName in MetricsText; a name that matches no readout leaves its metric out
  // without any error.
  const char* Readout;
  const char* Name;
  const char* Help;
  TMetricKind Kind = TMetricKind::Gauge;
};
// The names state the unit, such as pascals or ratio, while the sample is what BaseValueOf gives,
// so the two have to agree when a row is added. A row without a kind is a gauge.
constexpr TReadingMetric ReadingMetrics[] = {
    {"TGustS", "skelvane_gust_speed_meters_per_second", "Highest wind speed of the gust window."},
    {"TGustD", "skelvane_gust_direction_degrees", "Direction the gust came from."},
    {"THumI", "skelvane_humidity_indoor_ratio", "Indoor relative humidity."},
    {"THumO", "skelvane_humidity_outdoor_ratio", "Outdoor relative humidity."},
    {"TPres", "skelvane_pressure_pascals", "Barometric pressure."},
    // The station's running count: it grows with the rain and starts again at its reset.
    {"TRain", "skelvane_rain_meters_total", "Rain the station has counted since its last reset.",
     TMetricKind::Counter},
    {"TTempI", "skelvane_temperature_indoor_celsius", "Indoor temperature."},
    {"TTempO", "skelvane_temperature_outdoor_celsius", "Outdoor temperature."},
    {"TWindS", "skelvane_wind_speed_meters_per_second", "Wind speed."},
    {"TWindD", "skelvane_wind_direction_degrees", "Direction the wind comes from."},
};

struct TCounter {
  const char* Name;
  const char* Help;
  // A pointer to member: the row says which count to read, and MetricsText applies it to the view
  // at each call. The table can so be constant, and a further count needs only a row.
  std::uint64_t TStationCounts::*Count;
};
constexpr TCounter Counters[] = {
    {"skelvane_records_taken_total", "Station records taken into the day.", &TStationCounts::RecordsTaken},
    {"skelvane_records_refused_total", "Station lines not taken.", &TStationCounts::RecordsRefused},
    {"skelvane_lines_dropped_total", "Station lines lost: too long, or cut by an overflow.",
     &TStationCounts::LinesDropped},
    {"skelvane_saves_total", "Day files written.", &TStationCounts::SavesDone},
    {"skelvane_save_failures_total", "Day files that could not be written.", &TStationCounts::SavesFailed},
    {"skelvane_frames_sent_total", "Reports and beacons given to the TNC.", &TStationCounts::FramesSent},
    {"skelvane_frames_heard_total", "Lines and frames heard from the TNC.", &TStationCounts::FramesHeard},
    {"skelvane_port_losses_total", "Times the station's or the TNC's link was lost.", &TStationCounts::PortLosses},
};

// The help text goes in as it is; the format wants backslashes and line feeds escaped there, so
// the tables' texts must hold neither.
void Head(std::string& out, const char* name, const char* help, const char* type) {
  out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

// A struct of its own because a member pointer is tied to its class: one into TStationCounts
// cannot reach a field of TAprsIsCounts. TMqttCounter exists for the same reason.
struct TAprsIsCounter {
  const char* Name;
  const char* Help;
  std::uint64_t TAprsIsCounts::* Count;
};
// Shown only while the link is configured.
constexpr TAprsIsCounter AprsIsCounters[] = {
    {"skelvane_aprsis_reports_sent_total", "Reports and beacons handed to the APRS-IS server.",
     &TAprsIsCounts::ReportsSent},
    {"skelvane_aprsis_connects_total", "Connections made to the APRS-IS server.", &TAprsIsCounts::Connects},
    {"skelvane_aprsis_failures_total", "Connection attempts and connections to the APRS-IS server that failed.",
     &TAprsIsCounts::Failures},
};
struct TMqttCounter {
  const char* Name;
  const char* Help;
  std::uint64_t TMqttCounts::* Count;
};
// Shown only while the link is configured.
constexpr TMqttCounter MqttCounters[] = {
    {"skelvane_mqtt_published_total", "Messages handed to the MQTT broker.", &TMqttCounts::Published},
    {"skelvane_mqtt_connects_total", "Connections the MQTT broker accepted.", &TMqttCounts::Connects},
    {"skelvane_mqtt_failures_total", "Connection attempts and connections to the MQTT broker that failed.",
     &TMqttCounts::Failures},
};
}  // namespace

// Gives the readings first, then the station's counts, the freshness of the feed and last the two
// links, each metric's head directly before its sample.
std::string MetricsText(const TStationView& view) {
  std::string out;
  for (int i = 0; i < TReadoutPanel::Count; ++i) {
    // The readings come out in the panel's order, not the table's. A readout with no row here adds
    // nothing.
    for (const TReadingMetric& g : ReadingMetrics) {
      if (std::strcmp(g.Readout, ReadoutName(i)) != 0) continue;
      // Written before the value is known, so a metric without a value is still announced, only
      // with no sample.
      Head(out, g.Name, g.Help, TypeText(g.Kind));
      double base = 0;
      // Until the first record the readings hold only their starting values, so none is given; the
      // test stands first, so Wx is not touched before then either. A reading that BaseValueOf
      // refuses is left out as well, since a 0 would pass for a measurement.
      if (!FirstRecord && BaseValueOf(ValueOf(ReadoutReading(*view.Wx, i)), base)) {
        char sample[32];
        // Six significant digits: 101325.4 prints as 101325. Even with sign and exponent this
        // stays far below 32 characters.
        std::snprintf(sample, sizeof sample, "%.6g", base);
        out += std::string(g.Name) + " " + sample + "\n";
      }
    }
  }
  for (const TCounter& c : Counters) {
    Head(out, c.Name, c.Help, "counter");
    // Given at 0 too, so each count is there from the start and its first rise can be seen.
    out += std::string(c.Name) + " " + std::to_string(view.Counts.*c.Count) + "\n";
  }
  // How fresh the readings are: a station whose records stop leaves its gauges as they
  // were, so these tell a live reading from a frozen one.
  constexpr const char* LastRecord = "skelvane_last_record_timestamp_seconds";
  Head(out, LastRecord, "When the last station record was taken, in seconds since 1970.", "gauge");
  // 0 means no record yet; as a sample it would read as a record taken in 1970.
  if (view.LastRecordTime != 0) out += std::string(LastRecord) + " " + std::to_string(view.LastRecordTime) + "\n";
  constexpr const char* Arriving = "skelvane_records_arriving";
  Head(out, Arriving, "1 while station records arrive; 0 before the first and once they have stopped.", "gauge");
  // Every state but Fresh counts as not arriving, so this sample is always present.
  out += std::string(Arriving) + (view.Feed == TFeedState::Fresh ? " 1\n" : " 0\n");
  for (const TAprsIsCounter& c : AprsIsCounters) {
    // The link's state does not change during the loop, so while it is off the first pass leaves
    // with nothing written, not even a head.
    if (!view.AprsIs.On) break;
    Head(out, c.Name, c.Help, "counter");
    out += std::string(c.Name) + " " + std::to_string(view.AprsIs.Counts.*c.Count) + "\n";
  }
  for (const TMqttCounter& c : MqttCounters) {
    // As for APRS-IS: all of the rows or none.
    if (!view.Mqtt.On) break;
    Head(out, c.Name, c.Help, "counter");
    out += std::string(c.Name) + " " + std::to_string(view.Mqtt.Counts.*c.Count) + "\n";
  }
  return out;
}
