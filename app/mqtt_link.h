// SPDX-License-Identifier: GPL-3.0-or-later
// The station's readings to an MQTT broker, for home automation and club servers:
// owned by the station window and moved on by its supervisor tick, so both programs
// have it. It publishes under the profile's base topic the state (retained, at each
// record but at most every MqttStateEveryMs, and at once when a slot ends), its
// availability (online; offline as the will and at a clean stop), the day's summary
// line, each report or beacon sent on the air, and Home Assistant's discovery configs
// (again whenever Home Assistant says it has started). Nothing here waits: the client
// is served by the backend's loop; what a broker that stops reading leaves queued is
// bounded by the keepalive, which gives such a broker up within two of its periods.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/backoff.h"
#include "aprs/mqtt_choice.h"
#include "platform/mqtt_client.h"
#include "web/mqtt_codec.h"
#include "web/station_view.h"

// A state message at most this often; a slot's end is published at once.
constexpr std::int64_t MqttStateEveryMs = 10 * 1000;
// A connection (name lookup, TCP, TLS and the broker's CONNACK) that takes longer has failed.
constexpr std::int64_t MqttConnectMs = 15 * 1000;
// The broker is asked for a sign of life this often; it closes a link silent for 1.5 times as long.
constexpr int MqttKeepaliveSeconds = 60;
// The reconnects back off from the first wait, doubling, to the longest; a refused
// login waits the longest at once.
constexpr int MqttFirstBackoffSeconds = 5;
constexpr int MqttLongestBackoffSeconds = 60;
// Only a connection that has lasted this long ends the back-off.
constexpr std::int64_t MqttSteadyMs = 60 * 1000;

enum class TMqttLinkState {
  Off,         // no MqttBroker
  Waiting,     // backing off before the next attempt
  Connecting,  // the name looked up, the connection and the login under way
  Connected,   // publishing
};

class TMqttLink {
public:
  // view: the station as it stands; steadyMs: the clock for waits (the tests give their own).
  explicit TMqttLink(std::function<TStationView()> view, std::function<std::int64_t()> steadyMs = {});
  // A clean stop: offline published, the connection closed.
  ~TMqttLink();

  // Reads the keys from the profile at path and begins; a link already up stops first.
  void Start(const std::string& profilePath);
  // On every supervisor tick.
  void Tick();

  TMqttLinkState State() const { return State_; }
  TMqttView View() const;
  // The link's line in the status line's rotation, e.g. "MQTT: connected, 12 published"; empty while off.
  std::string StatusText() const;

private:
  std::int64_t Now() const { return SteadyMs(); }
  void Connect();
  void Connected();
  void Fail(const std::string& why, bool refused = false);
  void PublishDue();
  void PublishDiscovery(const TStationView& view);
  bool Publish(const std::string& topic, const std::string& payload, bool retain);
  void Tell(const std::string& what) const;

  std::function<TStationView()> ViewOf;
  std::function<std::int64_t()> SteadyMs;
  TMqttChoice Choice;
  TMqttTopics Topics;
  TMqttClient Client;
  TMqttLinkState State_ = TMqttLinkState::Off;
  TMqttCounts Counts_;
  std::int64_t DeadlineMs = 0;
  std::int64_t RetryAtMs = 0;
  std::int64_t ConnectedAtMs = 0;
  TBackoff Backoff{MqttFirstBackoffSeconds, MqttLongestBackoffSeconds};
  bool ToldConnecting = false;  // since the last connect
  std::string ToldFailure;      // the failure last told, until a connect
  bool DiscoveryDue = false;    // Home Assistant has (re)started
  std::uint64_t RecordsSeen = 0;
  std::uint64_t FramesSeen = 0;
  int LastSlot = -1;
  bool StateDue = false;
  std::int64_t LastStateMs = -MqttStateEveryMs;
  std::string SummarySeen;
  std::string StateText = "off";
  std::string LastError;
};
