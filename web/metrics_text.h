// SPDX-License-Identifier: GPL-3.0-or-later
// /metrics: the readings and the counters in the Prometheus text exposition format.
#pragma once
#include <string>

struct TStationView;

// Version 0.0.4 of the format: for each metric a # HELP and a # TYPE line, then its
// sample, names with the skelvane_ prefix and the base unit, e.g.
//   # HELP skelvane_temperature_outdoor_celsius Outdoor temperature.
//   # TYPE skelvane_temperature_outdoor_celsius gauge
//   skelvane_temperature_outdoor_celsius 22.5
// The readings are gauges but the rain, the station's running count, which is a
// counter (skelvane_rain_meters_total). A reading has no sample before the first
// record (nothing is known yet), nor when its unit is none the conversion knows; the
// counters always have one. Last come the time of the last record taken (no sample
// before the first) and skelvane_records_arriving, 1 while records arrive.
std::string MetricsText(const TStationView& view);
