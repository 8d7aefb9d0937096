// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mqtt_link.h"

#include <algorithm>
#include <chrono>

#include "app/port_watch.h"
#include "weather/wxdata.h"

#ifndef SKELVANE_VERSION_TEXT
#define SKELVANE_VERSION_TEXT "unknown"
#endif

namespace {
constexpr std::int64_t MsPerSecond = 1000;
// What the link tells, once per change, as
//   skelvane: MQTT localhost: connected; publishing under skelvane/N0CALL
constexpr const char TellPrefix[] = "MQTT ";
constexpr const char NoConnackWhy[] = "the broker did not answer the login";
// The TCP connection itself was not made in time: a filter that drops the packets, a host that is down.
const std::string NoConnectionWhy = "no connection within " + std::to_string(MqttConnectMs / MsPerSecond) + " seconds";
constexpr const char LostWhy[] = "the connection was lost";

// Steady time, because the deadline and the waits are differences that a change of the computer's
// clock must not stretch or cut.
std::int64_t RealSteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The client id: one per station, so that a restarted program takes its old session's place.
std::string ClientId(const std::string& topic) { return MqttNodeId(topic); }
}  // namespace

TMqttLink::TMqttLink(std::function<TStationView()> view, std::function<std::int64_t()> steadyMs)
    : ViewOf(std::move(view)), SteadyMs(steadyMs ? std::move(steadyMs) : RealSteadyMs) {
  // The handler only raises a flag; the configs go out from PublishDue. It captures this, so the
  // link must stay at its address.
  Client.OnMessage([this](const std::string& topic, const std::string& payload) {
    if (Choice.Discovery && topic == Choice.DiscoveryPrefix + MqttHassStatusLevel && payload == MqttOnline)
      DiscoveryDue = true;
  });
}

// An MQTT broker sends the will only when a connection ends without a DISCONNECT, so an orderly
// stop hands over the offline message itself.
TMqttLink::~TMqttLink() { Client.Stop(Topics.Availability, MqttOffline); }

void TMqttLink::Start(const std::string& profilePath) {
  // Before the profile is read again, while Topics still names the topic of the old connection.
  Client.Stop(Topics.Availability, MqttOffline);
  Choice = ReadMqttChoice(profilePath);
  State_ = TMqttLinkState::Off;
  StateText = "off";
  LastError.clear();
  if (!Choice.On) return;
  Topics = MqttTopics(Choice.Topic);
  Backoff.Reset();
  ToldConnecting = false;
  ToldFailure.clear();
  const TStationView view = ViewOf();
  // Frames sent before the start are not published; later ones are counted from here.
  FramesSeen = view.Counts.FramesSent;
  Connect();
}

void TMqttLink::Tell(const std::string& what) const { TellOnStderr(TellPrefix + Choice.BrokerText, what); }

void TMqttLink::Connect() {
  if (!ToldConnecting) Tell("connecting" + (Choice.Tls ? std::string(" with TLS") : std::string()));
  ToldConnecting = true;
  TMqttSettings s;
  s.Host = Choice.Host;
  s.Port = Choice.Port;
  s.User = Choice.User;
  s.Password = Choice.Password;
  s.Tls = Choice.Tls;
  s.CaFile = Choice.CaFile;
  s.ClientId = ClientId(Choice.Topic);
  s.WillTopic = Topics.Availability;
  s.WillPayload = MqttOffline;
  s.KeepaliveSeconds = MqttKeepaliveSeconds;
  Client.Connect(s);
  State_ = TMqttLinkState::Connecting;
  StateText = "connecting";
  // One deadline covers both the TCP connection and the broker's answer to the login; Tick tells
  // the two apart when it passes.
  DeadlineMs = Now() + MqttConnectMs;
}

void TMqttLink::Fail(const std::string& why, bool refused) {
  Client.Close();
  ++Counts_.Failures;
  // A refused login is unlikely to be accepted moments later, so the longest wait is chosen before
  // Take reads it.
  if (refused) Backoff.ToLongest();
  const int wait = Backoff.Take();
  //   skelvane: MQTT localhost: lost: Connection Refused: not authorised.; connecting again in 60 seconds
  // The same failure again, at each step of the back-off, is no news until a connect came between.
  if (ToldFailure != why) Tell("lost: " + why + "; connecting again in " + std::to_string(wait) + " seconds");
  ToldFailure = why;
  LastError = why;
  State_ = TMqttLinkState::Waiting;
  StateText = "waiting";
  // The product is formed in 64 bits: a wait of 60 seconds sets the retry 60000 ms from now.
  RetryAtMs = Now() + wait * MsPerSecond;
}

// The back-off is not reset here but in Tick, once the connection has lasted MqttSteadyMs; a
// broker that accepts and soon drops the link still meets growing waits.
void TMqttLink::Connected() {
  ++Counts_.Connects;
  State_ = TMqttLinkState::Connected;
  StateText = "connected";
  LastError.clear();
  ToldFailure.clear();
  ToldConnecting = false;
  ConnectedAtMs = Now();
  Tell("connected; publishing under " + Choice.Topic);
  Publish(Topics.Availability, MqttOnline, true);
  if (Choice.Discovery) {
    Client.Subscribe(Choice.DiscoveryPrefix + MqttHassStatusLevel);
    DiscoveryDue = true;
  }
  StateDue = true;  // the broker may have lost the retained state with its restart
  // Makes PublishDue send the summary again, even if its text did not change during the outage.
  SummarySeen.clear();
}

// Counts only what the client took; on false, PublishDue keeps the state or summary due for a
// later tick.
bool TMqttLink::Publish(const std::string& topic, const std::string& payload, bool retain) {
  if (!Client.Publish(topic, payload, retain)) return false;
  ++Counts_.Published;
  return true;
}

void TMqttLink::PublishDiscovery(const TStationView& view) {
  DiscoveryDue = false;
  for (const TMqttMessage& m : MqttDiscoveryConfigs(*view.Wx, Choice.DiscoveryPrefix, Choice.Topic, SKELVANE_VERSION_TEXT))
    Publish(m.Topic, m.Payload, true);
}

void TMqttLink::PublishDue() {
  const TStationView view = ViewOf();
  const std::int64_t now = Now();
  if (DiscoveryDue) PublishDiscovery(view);
  // A slot ends when a record begins the next one.
  bool slotEnded = false;
  if (view.Counts.RecordsTaken != RecordsSeen) {
    RecordsSeen = view.Counts.RecordsTaken;
    StateDue = true;
    // A record that moves the slot from 10 to 11 ends slot 10, and the state then goes out without
    // waiting for the interval. A negative LastSlot has no slot to end.
    slotEnded = LastSlot >= 0 && view.Wx->LastSlot != LastSlot;
    LastSlot = view.Wx->LastSlot;
  }
  // Connected marks the state due even before the first record; the count keeps an empty state
  // from being sent.
  if (StateDue && view.Counts.RecordsTaken > 0 && (slotEnded || now - LastStateMs >= MqttStateEveryMs)) {
    if (Publish(Topics.State, MqttStateJson(*view.Wx), true)) StateDue = false;
    // Set after a failed publish too, so the next try waits for the interval or a slot's end
    // instead of coming at every tick.
    LastStateMs = now;
  }
  if (!view.Summary.empty() && view.Summary != SummarySeen && Publish(Topics.Summary, view.Summary, true))
    SummarySeen = view.Summary;
  // The frames sent since the last tick, oldest first, as many as the ring still holds.
  const std::uint64_t fresh = std::min<std::uint64_t>(view.Counts.FramesSent - FramesSeen, view.Sent.size());
  // With 3 fresh frames of 10 held, i runs from 7 to 9; with 13 sent during an outage, only the 10
  // held go out. They are not retained, so a late subscriber does not take an old frame for a new
  // one.
  for (size_t i = view.Sent.size() - fresh; i < view.Sent.size(); ++i) Publish(Topics.Air, view.Sent[i].Text, false);
  FramesSeen = view.Counts.FramesSent;
}

void TMqttLink::Tick() {
  if (State_ == TMqttLinkState::Off) return;
  // Served first, so that the states tested below are those of this tick.
  Client.Serve();
  const std::int64_t now = Now();
  switch (State_) {
    case TMqttLinkState::Off: return;
    case TMqttLinkState::Waiting:
      if (now >= RetryAtMs) Connect();
      return;
    case TMqttLinkState::Connecting:
      if (Client.State() == TMqttState::Connected)
        Connected();
      else if (Client.State() == TMqttState::Failed)
        Fail(Client.FailureText(), Client.Failure() == TMqttFailure::Refused);
      else if (now >= DeadlineMs)
        Fail(Client.Reached() ? NoConnackWhy : NoConnectionWhy);
      // After a failure, or while still connecting, there is nothing to publish; a link just
      // connected goes on and publishes in the same tick.
      if (State_ != TMqttLinkState::Connected) return;
      break;
    case TMqttLinkState::Connected:
      if (Client.State() != TMqttState::Connected) {
        const std::string why = Client.FailureText();
        // The parentheses make a std::string first; without them two character pointers would be
        // added, which does not compile.
        Fail(why.empty() ? LostWhy : LostWhy + (": " + why));
        return;
      }
      break;
  }
  if (now - ConnectedAtMs >= MqttSteadyMs) Backoff.Reset();
  PublishDue();
}

TMqttView TMqttLink::View() const {
  TMqttView v;
  v.On = Choice.On;
  v.Broker = Choice.BrokerText;
  v.Topic = Choice.Topic;
  v.State = StateText;
  v.LastError = LastError;
  v.Counts = Counts_;
  return v;
}

// Empty when MQTT is off; otherwise e.g. "MQTT: waiting (the connection was lost), 12 published".
// Start does not clear the count, so it runs on across restarts of the link.
std::string TMqttLink::StatusText() const {
  if (!Choice.On) return {};
  return "MQTT: " + StateText + (LastError.empty() ? "" : " (" + LastError + ")") + ", " +
         std::to_string(Counts_.Published) + " published";
}
