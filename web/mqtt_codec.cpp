// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/mqtt_codec.h"

#include <cctype>
#include <cstring>

#include "ui/readout_panel.h"
#include "web/reading_value.h"
#include "web/station_json.h"
#include "web/station_text.h"
#include "web/text_escape.h"

namespace {
// The name Home Assistant shows for each reading the panel has.
struct TSensorName {
  // Compared byte for byte with the panel's own reading name, so the case must match what
  // ReadoutName gives.
  const char* Reading;
  const char* Name;
};
constexpr TSensorName SensorNames[] = {
    {"TGustS", "Gust speed"},           {"TGustD", "Gust direction"},  {"THumI", "Indoor humidity"},
    {"THumO", "Outdoor humidity"},      {"TPres", "Barometer"},        {"TRain", "Rain"},
    {"TTempI", "Indoor temperature"},   {"TTempO", "Outdoor temperature"},
    {"TWindS", "Wind speed"},           {"TWindD", "Wind direction"},
};

// Searches the table from the start and falls back to the argument itself, so a reading without a
// row is shown under its internal name instead of being dropped. The fallback returns the caller's
// own pointer, which must outlive the use of the result.
const char* SensorName(const char* reading) {
  for (const TSensorName& s : SensorNames)
    if (std::strcmp(s.Reading, reading) == 0) return s.Name;
  return reading;
}

// Home Assistant's device class of each quantity; none for the direction.
const char* DeviceClass(TQuantity q) {
  // A nullptr tells MqttDiscoveryConfigs to leave the device_class key out altogether. There is no
  // default case, so a compiler that checks enum switches can point out a quantity added later.
  switch (q) {
    case TQuantity::Temperature: return "temperature";
    case TQuantity::Humidity: return "humidity";
    case TQuantity::Pressure: return "atmospheric_pressure";
    case TQuantity::Speed: return "wind_speed";
    case TQuantity::Rain: return "precipitation";
    case TQuantity::Direction:
    case TQuantity::None: break;
  }
  return nullptr;
}

// The units as Home Assistant spells them.
struct TUnitName {
  const char* Reading;
  const char* Hass;
};
constexpr TUnitName UnitNames[] = {{"F", "°F"}, {"C", "°C"}, {"deg", "°"}, {"kts", "kn"}, {"knots", "kn"}, {"kph", "km/h"}};

// Matches with the case kept: "kts" becomes "kn", while a unit without a row, such as "mph",
// passes through unchanged.
std::string HassUnit(const std::string& unit) {
  for (const TUnitName& u : UnitNames)
    if (unit == u.Reading) return u.Hass;
  return unit;
}

std::string Lower(const char* text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

TMqttTopics MqttTopics(const std::string& base) {
  // The order must follow the fields of TMqttTopics, as the braces fill them by position.
  return {base + "/state", base + "/availability", base + "/summary", base + "/air"};
}

std::string MqttNodeId(const std::string& base) {
  std::string id = base;
  for (char& c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
  return id;
}

std::string MqttStateJson(const TWxData& wx) {
  const std::string last = LastRecordText(wx);
  return "{\"readings\":" + ReadingsJson(wx) + ",\"lastRecord\":" + (last.empty() ? "null" : JsonString(last)) + "}";
}

std::vector<TMqttMessage> MqttDiscoveryConfigs(const TWxData& wx, const std::string& prefix, const std::string& base,
                                               const std::string& version) {
  const std::string node = MqttNodeId(base);
  const TMqttTopics topics = MqttTopics(base);
  // The last level of the base: "skelvane/N0CALL" gives "N0CALL". Without a slash rfind returns
  // npos, and npos + 1 wraps to 0, so the whole base is taken.
  const std::string station = base.substr(base.rfind('/') + 1);
  // Repeated unchanged in each config: the shared identifier is what makes Home Assistant group
  // the sensors under one device.
  const std::string device = "{\"identifiers\":[" + JsonString(node) + "],\"name\":" + JsonString("Skelvane " + station) +
                             ",\"model\":\"Skelvane\",\"sw_version\":" + JsonString(version) + "}";
  std::vector<TMqttMessage> out;
  for (int i = 0; i < TReadoutPanel::Count; ++i) {
    const TReadingValue value = ValueOf(ReadoutReading(wx, i));
    // The date and the time carry no number, so they get no sensor and the result is shorter than
    // the panel.
    if (value.Quantity == TQuantity::None) continue;
    const char* reading = ReadoutName(i);
    const std::string object = Lower(reading);
    const std::string id = node + "_" + object;
    // The ids and the topic use the lower-case object, but the template keeps the reading's own
    // case, because it must hit the key ReadingsJson writes.
    std::string config = "{\"name\":" + JsonString(SensorName(reading)) + ",\"unique_id\":" + JsonString(id) +
                         ",\"object_id\":" + JsonString(id) + ",\"state_topic\":" + JsonString(topics.State) +
                         ",\"value_template\":" + JsonString(std::string("{{ value_json.readings.") + reading + ".value }}") +
                         ",\"availability_topic\":" + JsonString(topics.Availability);
    if (const char* cls = DeviceClass(value.Quantity)) config += ",\"device_class\":" + JsonString(cls);
    // Rain is a running count, and total_increasing lets Home Assistant take a drop in it as a
    // restart from zero, not as negative rain.
    config += ",\"state_class\":" + JsonString(value.Quantity == TQuantity::Rain ? "total_increasing" : "measurement") +
              ",\"unit_of_measurement\":" + JsonString(HassUnit(value.Unit)) + ",\"device\":" + device + "}";
    out.push_back({prefix + "/sensor/" + node + "/" + object + "/config", std::move(config)});
  }
  return out;
}
