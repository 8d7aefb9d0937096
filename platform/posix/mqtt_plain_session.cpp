// SPDX-License-Identifier: GPL-3.0-or-later
// The plain session: MQTT 3.1.1 of our own over a TTcpClient, so a station that
// publishes to a broker without TLS carries no library (libmosquitto would bring
// OpenSSL's resident pages, some 2 MB, even for a plain connection). The socket is
// served by the backend's loop; the packets are read and the keepalive kept on Serve(),
// which the supervisor tick calls.
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/mqtt_packet.h"
#include "platform/posix/mqtt_session.h"
#include "platform/tcp_client.h"

namespace {
constexpr std::int64_t MsPerSecond = 1000;
// The will must reach the subscribers when the link dies.
constexpr std::uint8_t QosWill = 1;
// Bytes a broker that has stopped reading may leave unsent before the link gives it
// up: minutes of states, far more than a discovery burst.
constexpr std::size_t UnsentLimitBytes = 64 * 1024;
constexpr std::size_t ReadChunkBytes = 2048;
constexpr const char NotMqttText[] = "the broker sent what is not MQTT 3.1.1";
constexpr const char SilentText[] = "the broker stopped answering";
constexpr const char NotReadingText[] = "the broker stopped reading";

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class TPlainSession final : public TMqttClient::TImpl {
public:
  void Connect(const TMqttSettings& settings) override {
    Settings = settings;
    State = TMqttState::Connecting;
    Failure = TMqttFailure::None;
    FailureText.clear();
    Reached = false;
    Rx.clear();
    PingSentMs = -1;
    Tcp.Connect(settings.Host, settings.Port);
  }

  bool Publish(const std::string& topic, const std::string& payload, bool retain) override {
    return Send(MqttPublishPacket(topic, payload, retain));
  }

  bool Subscribe(const std::string& topic) override {
    if (++PacketId == 0) PacketId = 1;  // 0 is no packet id
    return Send(MqttSubscribePacket(PacketId, topic));
  }

  void Serve() override {
    if (State != TMqttState::Connecting && State != TMqttState::Connected) return;
    if (!Reached && Tcp.State() == TTcpState::Connected) SendConnect();
    Take();
    if (State == TMqttState::Failed) {
      Tcp.Close();
      return;
    }
    if (Tcp.State() == TTcpState::Failed) {
      // Before the CONNECT went (the broker reached), no address took the connection.
      Fail(Reached ? TMqttFailure::Lost : TMqttFailure::NoAddress, Tcp.FailureText());
      Tcp.Close();
      return;
    }
    if (State == TMqttState::Connected) KeepAlive();
  }

  void Stop(const std::string& topic, const std::string& payload) override {
    if (State == TMqttState::Connected) {
      // What the socket takes now goes; nothing waits for the rest.
      Send(MqttPublishPacket(topic, payload, true));
      Send(MqttDisconnectPacket());
    }
    Close();
  }

  void Close() override {
    Tcp.Close();
    State = TMqttState::Idle;
  }

private:
  void SendConnect() {
    TMqttConnect c;
    c.ClientId = Settings.ClientId;
    c.User = Settings.User;
    c.Password = Settings.Password;
    c.WillTopic = Settings.WillTopic;
    c.WillPayload = Settings.WillPayload;
    c.WillQos = QosWill;
    c.WillRetain = true;
    c.KeepaliveSeconds = static_cast<std::uint16_t>(Settings.KeepaliveSeconds);
    const std::vector<std::uint8_t> packet = MqttConnectPacket(c);
    Reached = true;  // the CONNECT goes now
    LastSentMs = LastReceivedMs = SteadyMs();
    if (packet.empty() || !Tcp.Write(packet.data(), packet.size()))
      Fail(TMqttFailure::Lost, packet.empty() ? "the login is longer than MQTT carries" : Tcp.FailureText());
  }

  bool Send(const std::vector<std::uint8_t>& packet) {
    if (State != TMqttState::Connected || packet.empty()) return false;
    if (!Tcp.Write(packet.data(), packet.size())) {
      Fail(TMqttFailure::Lost, Tcp.FailureText());
      return false;
    }
    LastSentMs = SteadyMs();
    if (Tcp.Unsent() > UnsentLimitBytes) Fail(TMqttFailure::Lost, NotReadingText);
    return State == TMqttState::Connected;
  }

  // Reads what has come and acts on each whole packet.
  void Take() {
    std::uint8_t buf[ReadChunkBytes];
    for (int n; (n = Tcp.Read(buf, sizeof buf)) > 0;) {
      Rx.insert(Rx.end(), buf, buf + n);
      LastReceivedMs = SteadyMs();
    }
    std::size_t at = 0;
    while (State == TMqttState::Connecting || State == TMqttState::Connected) {
      TMqttIncoming in;
      const TMqttParse parsed = ParseMqttPacket(Rx.data() + at, Rx.size() - at, in);
      if (parsed == TMqttParse::NeedMore) break;
      if (parsed == TMqttParse::Malformed) {
        Fail(TMqttFailure::Lost, NotMqttText);
        break;
      }
      at += in.Consumed;
      Handle(in);
    }
    Rx.erase(Rx.begin(), Rx.begin() + static_cast<long>(at));
  }

  void Handle(const TMqttIncoming& in) {
    // A broker answers the CONNECT first, and only it.
    if ((State == TMqttState::Connecting) != (in.Type == TMqttPacketType::Connack)) {
      Fail(TMqttFailure::Lost, NotMqttText);
      return;
    }
    switch (in.Type) {
      case TMqttPacketType::Connack:
        if (in.ConnackCode == static_cast<std::uint8_t>(TMqttConnackCode::Accepted))
          State = TMqttState::Connected;
        else
          Fail(TMqttFailure::Refused, MqttConnackText(in.ConnackCode));
        return;
      case TMqttPacketType::Publish:
        // Everything is subscribed at most once, and a broker sends nothing above what it granted.
        if (in.Qos != 0) {
          Fail(TMqttFailure::Lost, NotMqttText);
          return;
        }
        if (Message) Message(in.Topic, in.Payload);
        return;
      case TMqttPacketType::Pingresp: PingSentMs = -1; return;
      default: return;  // a SUBACK; the rest answer what is never sent
    }
  }

  // MQTT's keepalive: a PINGREQ once nothing has gone, or come, for a period; a broker
  // that leaves it unanswered for another period is given up.
  void KeepAlive() {
    const std::int64_t now = SteadyMs();
    const std::int64_t periodMs = Settings.KeepaliveSeconds * MsPerSecond;
    if (PingSentMs >= 0) {
      if (now - PingSentMs >= periodMs) Fail(TMqttFailure::Lost, SilentText);
      return;
    }
    if (now - LastSentMs >= periodMs || now - LastReceivedMs >= periodMs) {
      PingSentMs = now;
      Send(MqttPingreqPacket());
    }
  }

  TTcpClient Tcp;
  TMqttSettings Settings;
  std::vector<std::uint8_t> Rx;
  std::int64_t LastSentMs = 0, LastReceivedMs = 0;
  std::int64_t PingSentMs = -1;  // a PINGREQ is unanswered since then
  std::uint16_t PacketId = 0;
};
}  // namespace

std::shared_ptr<TMqttClient::TImpl> NewPlainMqttSession() { return std::make_shared<TPlainSession>(); }
