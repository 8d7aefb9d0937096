// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT client without TLS against a broker the test plays on the loopback: the login
// and the packets byte for byte, each way a broker can fail the login, the keepalive and
// a broker that stops answering or reading.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/mqtt_client.h"
#include "platform/mqtt_packet.h"
#include "tests/app/tcp_listener.h"
#include "tests/support/files.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

std::string Str(const TBytes& b) { return std::string(b.begin(), b.end()); }

TMqttSettings Settings(uint16_t port) {
  TMqttSettings s;
  s.Host = "127.0.0.1";
  s.Port = port;
  s.ClientId = "skelvane_N0CALL";
  s.User = "station";
  s.Password = "s3cret";
  s.WillTopic = "skelvane/N0CALL/availability";
  s.WillPayload = "offline";
  s.KeepaliveSeconds = 1;
  return s;
}

// Serves the client until done() or the time is up.
bool ServeUntil(TMqttClient& client, int ms, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    client.Serve();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct MqttPlainSession : ::testing::Test {
  TListener Broker;
  TMqttClient Client;

  // Connects and takes the CONNECT; its bytes.
  std::string Login() {
    Client.Connect(Settings(Broker.Port));
    std::string got;
    ServeUntil(Client, 2000, [&] {
      if (Broker.Conn < 0) Broker.Accept(0);
      if (Broker.Conn >= 0) got += Broker.Receive(0);
      return !got.empty();
    });
    return got;
  }

  void Accepted() {
    Broker.Send(Str({0x20, 0x02, 0x00, 0x00}));
    ASSERT_TRUE(ServeUntil(Client, 2000, [&] { return Client.State() == TMqttState::Connected; }));
  }
};

TEST_F(MqttPlainSession, LogsInSubscribesPublishesAndStopsCleanly) {
  TMqttConnect expected;
  const TMqttSettings s = Settings(Broker.Port);
  expected.ClientId = s.ClientId;
  expected.User = s.User;
  expected.Password = s.Password;
  expected.WillTopic = s.WillTopic;
  expected.WillPayload = s.WillPayload;
  expected.KeepaliveSeconds = 1;
  EXPECT_EQ(Login(), Str(MqttConnectPacket(expected)));
  EXPECT_EQ(Client.State(), TMqttState::Connecting);
  EXPECT_TRUE(Client.Reached());
  ASSERT_NO_FATAL_FAILURE(Accepted());
  // A plain connection costs a station no library.
  EXPECT_FALSE(Mapped("libmosquitto"));
  EXPECT_FALSE(Mapped("libssl"));

  std::vector<std::string> heard;
  Client.OnMessage([&](const std::string& topic, const std::string& payload) { heard.push_back(topic + " " + payload); });
  ASSERT_TRUE(Client.Subscribe("homeassistant/status"));
  EXPECT_EQ(Broker.Receive(), Str(MqttSubscribePacket(1, "homeassistant/status")));
  // The SUBACK and a retained "online" in one read, the second cut in two.
  const std::string online = Str(MqttPublishPacket("homeassistant/status", "online", true));
  Broker.Send(Str({0x90, 0x03, 0x00, 0x01, 0x00}) + online.substr(0, 5));
  ServeUntil(Client, 200, [] { return false; });
  EXPECT_TRUE(heard.empty());
  Broker.Send(online.substr(5));
  EXPECT_TRUE(ServeUntil(Client, 2000, [&] { return !heard.empty(); }));
  EXPECT_EQ(heard, std::vector<std::string>{"homeassistant/status online"});

  ASSERT_TRUE(Client.Publish("skelvane/N0CALL/state", "{}", true));
  EXPECT_EQ(Broker.Receive(), Str(MqttPublishPacket("skelvane/N0CALL/state", "{}", true)));

  Client.Stop(s.WillTopic, "offline");
  EXPECT_EQ(Client.State(), TMqttState::Idle);
  EXPECT_EQ(Broker.Receive(), Str(MqttPublishPacket(s.WillTopic, "offline", true)) + Str(MqttDisconnectPacket()));
  EXPECT_FALSE(Client.Publish("skelvane/N0CALL/state", "{}", true));
}

// Each way a broker can fail the login, as the client tells it.
TEST_F(MqttPlainSession, ABrokerThatFailsTheLoginIsToldWhy) {
  struct TCase {
    const char* Name;
    std::string Answer;  // empty: the broker closes
    TMqttFailure Failure;
    const char* Text;
  };
  const TCase cases[] = {
      {"not authorised", Str({0x20, 0x02, 0x00, 0x05}), TMqttFailure::Refused, "Connection Refused: not authorised."},
      {"bad login", Str({0x20, 0x02, 0x00, 0x04}), TMqttFailure::Refused,
       "Connection Refused: bad user name or password."},
      {"not MQTT", "HTTP/1.1 400 Bad Request\r\n\r\n", TMqttFailure::Lost, "the broker sent what is not MQTT 3.1.1"},
      {"a PINGRESP first", Str({0xd0, 0x00}), TMqttFailure::Lost, "the broker sent what is not MQTT 3.1.1"},
      {"closed", "", TMqttFailure::Lost, "closed by the other end"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_FALSE(Login().empty());
    if (c.Answer.empty())
      Broker.Drop();
    else
      Broker.Send(c.Answer);
    EXPECT_TRUE(ServeUntil(Client, 2000, [&] { return Client.State() == TMqttState::Failed; }));
    EXPECT_EQ(Client.Failure(), c.Failure);
    EXPECT_EQ(Client.FailureText(), c.Text);
    Client.Close();
    Broker.Drop();
  }
}

TEST_F(MqttPlainSession, NoBrokerOnThePortIsNoAddress) {
  const uint16_t port = Broker.Port;
  close(Broker.Fd);
  Broker.Fd = socket(AF_INET, SOCK_STREAM, 0);  // the listener's destructor closes this one
  Client.Connect(Settings(port));
  EXPECT_TRUE(ServeUntil(Client, 2000, [&] { return Client.State() == TMqttState::Failed; }));
  EXPECT_EQ(Client.Failure(), TMqttFailure::NoAddress);
  EXPECT_EQ(Client.FailureText(), "Connection refused");
  EXPECT_FALSE(Client.Reached());
}

// A PINGREQ within each keepalive period; a broker that leaves one unanswered for a
// period is given up, and one that sends at QoS 1 what was subscribed at QoS 0 too.
TEST_F(MqttPlainSession, TheKeepaliveGoesOnAndASilentBrokerIsGivenUp) {
  ASSERT_FALSE(Login().empty());
  ASSERT_NO_FATAL_FAILURE(Accepted());
  for (int ping = 0; ping < 2; ++ping) {
    SCOPED_TRACE(ping);
    std::string got;
    EXPECT_TRUE(ServeUntil(Client, 1600, [&] { return (got += Broker.Receive(0)) == Str(MqttPingreqPacket()); }))
        << got.size();
    Broker.Send(Str({0xd0, 0x00}));
  }
  EXPECT_TRUE(ServeUntil(Client, 3500, [&] { return Client.State() == TMqttState::Failed; }));
  EXPECT_EQ(Client.FailureText(), "the broker stopped answering");
  Client.Close();
  Broker.Drop();

  ASSERT_FALSE(Login().empty());
  ASSERT_NO_FATAL_FAILURE(Accepted());
  Broker.Send(Str({0x32, 0x06, 0x00, 0x01, 't', 0x00, 0x01, 'x'}));
  EXPECT_TRUE(ServeUntil(Client, 2000, [&] { return Client.State() == TMqttState::Failed; }));
  EXPECT_EQ(Client.FailureText(), "the broker sent what is not MQTT 3.1.1");
}

TEST_F(MqttPlainSession, ABrokerThatStopsReadingIsGivenUpAtTheUnsentLimit) {
  constexpr int SmallBufferBytes = 2048;
  ASSERT_EQ(setsockopt(Broker.Fd, SOL_SOCKET, SO_RCVBUF, &SmallBufferBytes, sizeof SmallBufferBytes), 0);
  ASSERT_FALSE(Login().empty());
  ASSERT_NO_FATAL_FAILURE(Accepted());
  const std::string state(1024, 's');
  int published = 0;
  while (published < 1000 && Client.Publish("skelvane/N0CALL/state", state, true)) ++published;
  EXPECT_EQ(Client.State(), TMqttState::Failed);
  EXPECT_EQ(Client.FailureText(), "the broker stopped reading");
  // What may wait unsent is bounded: 64 kB and the packet that went over.
  EXPECT_GE(published, 40);
  EXPECT_LE(published, 200);
}

}  // namespace
