// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/mqtt_choice.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "aprs/aprs_config.h"
#include "aprs/aprs_is_choice.h"
#include "platform/profile.h"
#include "platform/tcp_client.h"

namespace {
constexpr const char DefaultNode[] = "station";

// A view need not be NUL-terminated, so the length is checked before strncasecmp reads it. An
// empty value counts as off.
bool IsOff(std::string_view v) { return v.empty() || (v.size() == 3 && strncasecmp(v.data(), "off", 3) == 0); }
bool IsOn(std::string_view v) { return v.size() == 2 && strncasecmp(v.data(), "on", 2) == 0; }

// A host, or host:port; an IPv6 literal only in brackets.
bool ParseBroker(std::string_view text, std::string& host, uint16& port) {
  std::string s(text);
  const bool bracketed = !s.empty() && s.front() == '[';
  const size_t colons = static_cast<size_t>(std::count(s.begin(), s.end(), ':'));
  // Without brackets, "::1" would not show where the address ends and a port begins.
  if (colons > 1 && !bracketed) return false;
  // "[::1]" becomes "[::1]:1883", so that SplitHostPort finds a port.
  if (bracketed && s.back() == ']') s += ":" + std::to_string(MqttDefaultPort);
  if (colons == 0) s += ":" + std::to_string(MqttDefaultPort);
  if (!SplitHostPort(s, host, port)) return false;
  for (const char c : host)
    if (c <= ' ' || c > '~' || c == '[' || c == ']' || c == '/') return false;
  return !host.empty();
}

// A topic to publish under: no wildcards, no empty level at either end.
bool IsTopic(std::string_view t) {
  if (t.empty() || t.front() == '/' || t.back() == '/') return false;
  for (const char c : t)
    if (c == '+' || c == '#' || static_cast<unsigned char>(c) < ' ') return false;
  return true;
}

void Tell(const std::string& what) {
  const std::string line = "skelvane: " + what + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}
}  // namespace

// Checks the values in order and returns the first fault only. The host and port parsed here are
// thrown away; ReadMqttChoice parses the broker again once everything has passed.
std::string MqttFault(std::string_view broker, std::string_view topic, std::string_view tls,
                      std::string_view discovery, std::string_view prefix) {
  std::string host;
  uint16 port = 0;
  if (!ParseBroker(broker, host, port)) return "MqttBroker must be host or host:port (IPv6 in brackets)!";
  if (!topic.empty() && !IsTopic(topic)) return "MqttTopic must be a topic without + or # and without a leading or trailing /!";
  // An empty tls counts as off, so front() is reached only with text in it.
  if (!IsOff(tls) && !IsOn(tls) && tls.front() != '/') return "MqttTls must be off, on, or the full path of a CA file!";
  if (!IsOff(discovery) && !IsOn(discovery)) return "MqttDiscovery must be on or off!";
  if (!prefix.empty() && !IsTopic(prefix)) return "MqttDiscoveryPrefix must be a topic without + or #!";
  return {};
}

// "N0CALL/7" gives "skelvane/N0CALL_7", since a '/' would open another topic level. Bytes past
// ASCII are replaced one by one, so a two-byte UTF-8 letter becomes "__".
std::string DefaultMqttTopic(std::string_view callsign) {
  std::string node = callsign.empty() ? std::string(DefaultNode) : std::string(callsign);
  for (char& c : node)
    if (c == '/' || c == '+' || c == '#' || c <= ' ' || c > '~') c = '_';
  return MqttTopicRoot + node;
}

// On stays false on the early returns. An unset broker returns silently; a fault is told and
// returns with BrokerText filled, so the caller can tell the two apart.
TMqttChoice ReadMqttChoice(const std::string& path) {
  TMqttChoice choice;
  choice.BrokerText = ReadAprsIsKey(MqttBrokerKey, path, MqttValueSize);
  if (choice.BrokerText.empty()) return choice;
  const std::string topic = ReadAprsIsKey(MqttTopicKey, path, MqttValueSize);
  const std::string tls = ReadAprsIsKey(MqttTlsKey, path, MqttValueSize);
  const std::string discovery = ReadAprsIsKey(MqttDiscoveryKey, path, MqttValueSize);
  const std::string prefix = ReadAprsIsKey(MqttDiscoveryPrefixKey, path, MqttValueSize);
  //   skelvane: SKELVANE.INI: MqttDiscovery must be on or off!; nothing published to MQTT
  if (const std::string fault = MqttFault(choice.BrokerText, topic, tls, discovery, prefix); !fault.empty()) {
    Tell(std::string(ProfileName) + ": " + fault + "; nothing published to MQTT");
    return choice;
  }
  // The result needs no check, as MqttFault has already parsed the same text.
  ParseBroker(choice.BrokerText, choice.Host, choice.Port);
  choice.User = ReadAprsIsKey(MqttUserKey, path, MqttValueSize);
  choice.Password = ReadAprsIsKey(MqttPasswordKey, path, MqttValueSize);
  choice.Topic = topic.empty() ? DefaultMqttTopic(ReadAprsIsKey("Callsign", path, CallsignSize)) : topic;
  choice.Tls = !IsOff(tls);
  // MqttFault has passed the value, so what is neither off nor on starts with '/' and is the path
  // of a CA file.
  if (choice.Tls && !IsOn(tls)) choice.CaFile = tls;
  // IsOff takes an empty value as off, but an absent MqttDiscovery means on, hence the second
  // test.
  choice.Discovery = !IsOff(discovery) || discovery.empty();
  if (!prefix.empty()) choice.DiscoveryPrefix = prefix;
  // Set last, so On is true only when the other fields have been filled in.
  choice.On = true;
  return choice;
}

bool WriteMqttPassword(const std::string& path, const std::string& password) {
  // A null value removes the key rather than storing an empty password.
  return password.empty() ? WritePrivateProfileString(ProfileSection, MqttPasswordKey, nullptr, path.c_str())
                          : WritePrivateProfileSecret(ProfileSection, MqttPasswordKey, password.c_str(), path.c_str());
}
