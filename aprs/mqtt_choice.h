// SPDX-License-Identifier: GPL-3.0-or-later
// Whether and where the station publishes to an MQTT broker, from section "Skelvane"
// of the profile; off unless MqttBroker is set:
//   MqttBroker=localhost                  (host:port, default port 1883; IPv6 in brackets)
//   MqttUser=station  MqttPassword=...    (no login when absent; the password never shown)
//   MqttTopic=skelvane/N0CALL             (absent: skelvane/<callsign>, or skelvane/station)
//   MqttTls=off                           (off, on for the system's trust store, or a CA file)
//   MqttDiscovery=on                      (Home Assistant discovery, on by default)
//   MqttDiscoveryPrefix=homeassistant
// The keys, their checks and the reading of them live here; the link (app/mqtt_link.h)
// uses them.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.h"

constexpr const char MqttBrokerKey[] = "MqttBroker";
constexpr const char MqttUserKey[] = "MqttUser";
constexpr const char MqttPasswordKey[] = "MqttPassword";
constexpr const char MqttTopicKey[] = "MqttTopic";
constexpr const char MqttTlsKey[] = "MqttTls";
constexpr const char MqttDiscoveryKey[] = "MqttDiscovery";
constexpr const char MqttDiscoveryPrefixKey[] = "MqttDiscoveryPrefix";

// The profile values hold at most this many characters, the terminator included.
constexpr int MqttValueSize = 256;
constexpr uint16 MqttDefaultPort = 1883;
constexpr const char MqttDefaultPrefix[] = "homeassistant";
constexpr const char MqttTopicRoot[] = "skelvane/";

struct TMqttChoice {
  bool On = false;         // MqttBroker set and every key usable
  std::string BrokerText;  // as given, for the operator
  std::string Host;
  uint16 Port = MqttDefaultPort;
  std::string User;
  std::string Password;    // never shown, logged or served
  std::string Topic;       // the base of every topic, without a trailing '/'
  bool Tls = false;
  std::string CaFile;      // with Tls: empty for the system's trust store
  bool Discovery = true;
  std::string DiscoveryPrefix = MqttDefaultPrefix;
};

// What is wrong with the values as the profile gives them, as one line for the
// operator; empty when they can be used. The password is never named in it.
std::string MqttFault(std::string_view broker, std::string_view topic, std::string_view tls,
                      std::string_view discovery, std::string_view prefix);

// The topic base when MqttTopic is absent: skelvane/<callsign>, or skelvane/station;
// characters a topic level cannot hold become '_'.
std::string DefaultMqttTopic(std::string_view callsign);

// Reads the keys (and Callsign for the topic's default) from the profile at path. Keys
// that cannot be used are told on standard error, and the link stays off.
TMqttChoice ReadMqttChoice(const std::string& path);

// Writes the password; the profile becomes readable by its owner only. An empty one
// removes the key. False when the write failed.
bool WriteMqttPassword(const std::string& path, const std::string& password);
