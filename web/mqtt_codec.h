// SPDX-License-Identifier: GPL-3.0-or-later
// What the station publishes to an MQTT broker, as pure functions of its state: the
// topics under the profile's base, the state message (the readings of /now.json, same
// names and values) and Home Assistant's discovery configs, one per sensor.
#pragma once
#include <string>
#include <vector>

class TWxData;

struct TMqttTopics {
  std::string State;         // <base>/state: the readings, retained
  std::string Availability;  // <base>/availability: online, offline (the will)
  std::string Summary;       // <base>/summary: the day's summary line
  std::string Air;           // <base>/air: each report or beacon sent on the air
};
TMqttTopics MqttTopics(const std::string& base);

constexpr const char MqttOnline[] = "online";
constexpr const char MqttOffline[] = "offline";
// Home Assistant says it has (re)started here; its discovery prefix goes first.
constexpr const char MqttHassStatusLevel[] = "/status";

// <base>/state, e.g.
//   {"readings":{"TDate":{"label":"Date","text":"12/25"},
//     "TTempO":{"label":"O temp","text":"72.5F","value":72.5,"unit":"F"},...},"lastRecord":"2026-12-25 14:05"}
std::string MqttStateJson(const TWxData& wx);

struct TMqttMessage {
  std::string Topic, Payload;
};

// One retained config per sensor reading, e.g. on
// homeassistant/sensor/skelvane_N0CALL/ttempo/config:
//   {"name":"Outdoor temperature","unique_id":"skelvane_N0CALL_ttempo","object_id":"skelvane_N0CALL_ttempo",
//    "state_topic":"skelvane/N0CALL/state","value_template":"{{ value_json.readings.TTempO.value }}",
//    "availability_topic":"skelvane/N0CALL/availability","device_class":"temperature",
//    "state_class":"measurement","unit_of_measurement":"°F",
//    "device":{"identifiers":["skelvane_N0CALL"],"name":"Skelvane N0CALL","model":"Skelvane","sw_version":"0.1"}}
// The units are the readings' own, as the profile chose them.
std::vector<TMqttMessage> MqttDiscoveryConfigs(const TWxData& wx, const std::string& prefix, const std::string& base,
                                               const std::string& version);

// The node id of a base topic: its levels joined by '_' ("skelvane/N0CALL": "skelvane_N0CALL").
std::string MqttNodeId(const std::string& base);
