// SPDX-License-Identifier: GPL-3.0-or-later
// MQTT 3.1.1's packets: what a publisher sends, byte for byte, and what it reads of a
// broker's stream, whole, cut short or broken.
#include "platform/mqtt_packet.h"

#include <gtest/gtest.h>

namespace {

using TBytes = std::vector<std::uint8_t>;

// Checks the packet builders and the parser against bytes written out by hand, so an encoding
// mistake cannot cancel itself out between the two. Bytes, Text and Cat assemble the expected
// packets; the tests compare them with what the builders return, or feed them to ParseMqttPacket
// and look at the result and the fields it filled. Bytes takes ints so that hex values and
// characters can share one list, and keeps the low eight bits of each.
TBytes Bytes(std::initializer_list<int> values) {
  TBytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

TBytes Text(const std::string& s) { return TBytes(s.begin(), s.end()); }

TBytes Cat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(MqttPacket, ConnectCarriesTheLoginTheWillAndTheKeepalive) {
  TMqttConnect bare;
  bare.ClientId = "wx";
  // The remaining length 0x0e is 14: ten bytes of fixed fields, then two of length and two of
  // client id. Flags 0x02 ask for a clean session alone, and 0x003c is the default keepalive of 60
  // seconds.
  EXPECT_EQ(MqttConnectPacket(bare),
            Bytes({0x10, 0x0e, 0x00, 0x04, 'M', 'Q', 'T', 'T', 0x04, 0x02, 0x00, 0x3c, 0x00, 0x02, 'w', 'x'}));

  TMqttConnect full;
  full.ClientId = "wx";
  full.WillTopic = "wx/a";
  full.WillPayload = "offline";
  full.WillQos = 1;
  full.WillRetain = true;
  full.User = "u";
  full.Password = "pw";
  full.KeepaliveSeconds = 300;
  // Flags: user, password, will retain, will QoS 1, will, clean session.
  const TBytes body = Cat({Bytes({0x00, 0x04, 'M', 'Q', 'T', 'T', 0x04, 0xee, 0x01, 0x2c}), Bytes({0x00, 0x02}),
                           Text("wx"), Bytes({0x00, 0x04}), Text("wx/a"), Bytes({0x00, 0x07}), Text("offline"),
                           Bytes({0x00, 0x01}), Text("u"), Bytes({0x00, 0x02}), Text("pw")});
  // The body is 36 bytes, below 128, so its length fits the single byte written here. A longer
  // body in this test would need a multi-byte length.
  EXPECT_EQ(MqttConnectPacket(full), Cat({Bytes({0x10, static_cast<int>(body.size())}), body}));

  // A password alone is no login: MQTT 3.1.1 sends a password only with a user.
  TMqttConnect passwordOnly = bare;
  passwordOnly.Password = "pw";
  EXPECT_EQ(MqttConnectPacket(passwordOnly), MqttConnectPacket(bare));

  TMqttConnect tooLong = bare;
  // One byte over the longest string; the builder answers with an empty packet rather than a cut
  // one.
  tooLong.User = std::string(MqttLongestStringBytes + 1, 'u');
  EXPECT_TRUE(MqttConnectPacket(tooLong).empty());
}

// The remaining length in 7-bit groups, at each boundary of its bytes.
TEST(MqttPacket, PublishEncodesItsRemainingLengthAtEachBoundary) {
  struct TCase {
    std::size_t Remaining;
    TBytes Length;
  };
  // Each byte carries seven bits, lowest group first, and its top bit says that another follows.
  // So 127 is 0x7f, while 128 leaves a low group of 0 and a next group of 1: 0x80, 0x01. The
  // values sit on either side of where the length grows by a byte.
  const TCase cases[] = {{3, Bytes({0x03})},
                         {127, Bytes({0x7f})},
                         {128, Bytes({0x80, 0x01})},
                         {16383, Bytes({0xff, 0x7f})},
                         {16384, Bytes({0x80, 0x80, 0x01})},
                         {2097152, Bytes({0x80, 0x80, 0x80, 0x01})}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Remaining);
    // Three is therefore the smallest remaining length this can build, with an empty payload.
    const std::string payload(c.Remaining - 3, 'p');  // topic "t": two bytes of length and one
    const TBytes packet = MqttPublishPacket("t", payload, false);
    // This has to stop the test on failure, because the slice below would run past the end of a
    // shorter packet.
    ASSERT_EQ(packet.size(), 1 + c.Length.size() + c.Remaining);
    EXPECT_EQ(packet[0], 0x30);
    EXPECT_EQ(TBytes(packet.begin() + 1, packet.begin() + 1 + static_cast<long>(c.Length.size())), c.Length);
  }
  // Retain is the lowest bit of the first byte, hence 0x31. The length 0x17 is 23: two for the
  // topic's length, 15 for the topic and six for the payload.
  EXPECT_EQ(MqttPublishPacket("wx/availability", "online", true),
            Cat({Bytes({0x31, 0x17, 0x00, 0x0f}), Text("wx/availability"), Text("online")}));
  EXPECT_TRUE(MqttPublishPacket("", "x", false).empty());
  // The length 0x19 is 25: two bytes of packet id, two of topic length, 20 of topic and a final
  // byte asking for QoS 0.
  EXPECT_EQ(MqttSubscribePacket(1, "homeassistant/status"),
            Cat({Bytes({0x82, 0x19, 0x00, 0x01, 0x00, 0x14}), Text("homeassistant/status"), Bytes({0x00})}));
  EXPECT_EQ(MqttPingreqPacket(), Bytes({0xc0, 0x00}));
  EXPECT_EQ(MqttDisconnectPacket(), Bytes({0xe0, 0x00}));
}

TEST(MqttPacket, ReadsTheBrokersPacketsAndWhatFollowsThem) {
  TMqttIncoming in;
  // The fifth byte already belongs to the next packet. The parser must leave it alone and report
  // four bytes consumed, so that the caller knows where to go on.
  const TBytes refused = Bytes({0x20, 0x02, 0x00, 0x05, 0xd0});
  ASSERT_EQ(ParseMqttPacket(refused.data(), refused.size(), in), TMqttParse::Packet);
  EXPECT_EQ(in.Type, TMqttPacketType::Connack);
  EXPECT_EQ(in.Consumed, 4u);
  EXPECT_EQ(in.ConnackCode, 5);
  EXPECT_EQ(MqttConnackText(in.ConnackCode), "Connection Refused: not authorised.");
  EXPECT_EQ(MqttConnackText(9), "Connection Refused: unknown reason 9.");

  const TBytes online = Cat({Bytes({0x31, 0x1c, 0x00, 0x14}), Text("homeassistant/status"), Text("online")});
  ASSERT_EQ(ParseMqttPacket(online.data(), online.size(), in), TMqttParse::Packet);
  EXPECT_EQ(in.Type, TMqttPacketType::Publish);
  EXPECT_EQ(in.Topic, "homeassistant/status");
  EXPECT_EQ(in.Payload, "online");
  EXPECT_TRUE(in.Retain);
  EXPECT_EQ(in.Qos, 0);

  // QoS sits in bits 1 and 2 of the first byte, so 0x32 is QoS 1. Only then do two id bytes, high
  // byte first, stand between topic and payload; read as payload they would spoil the "x".
  const TBytes atLeastOnce = Cat({Bytes({0x32, 0x06, 0x00, 0x01}), Text("t"), Bytes({0x12, 0x34}), Text("x")});
  ASSERT_EQ(ParseMqttPacket(atLeastOnce.data(), atLeastOnce.size(), in), TMqttParse::Packet);
  EXPECT_EQ(in.Qos, 1);
  EXPECT_EQ(in.PacketId, 0x1234);
  EXPECT_EQ(in.Payload, "x");

  // 0x80 is the broker's refusal of a subscription. The packet is still well formed, so the
  // refusal shows in Granted and not in the parse result.
  const TBytes suback = Bytes({0x90, 0x03, 0x00, 0x01, 0x80});
  ASSERT_EQ(ParseMqttPacket(suback.data(), suback.size(), in), TMqttParse::Packet);
  EXPECT_EQ(in.Granted, Bytes({0x80}));

  const TBytes pingresp = Bytes({0xd0, 0x00});
  ASSERT_EQ(ParseMqttPacket(pingresp.data(), pingresp.size(), in), TMqttParse::Packet);
  EXPECT_EQ(in.Type, TMqttPacketType::Pingresp);

  // Every cut of a whole packet waits for more.
  for (std::size_t cut = 0; cut < online.size(); ++cut) {
    SCOPED_TRACE(cut);
    // Cuts of 0 and 1 end before the length is known; the later ones know it but fall short of the
    // full 30 bytes.
    EXPECT_EQ(ParseMqttPacket(online.data(), cut, in), TMqttParse::NeedMore);
  }
}

// What no broker sends: the stream cannot be read on after it.
TEST(MqttPacket, RefusesWhatNoBrokerSends) {
  struct TCase {
    const char* Name;
    // Inside the struct this name hides the helper Bytes; the table below lies outside it and
    // still calls the helper.
    TBytes Bytes;
  };
  // The last two entries do not hold a whole packet, yet must be refused from the length alone
  // instead of waiting for more. In one the fourth length byte still announces another; in the
  // other 0x81, 0x20 is 1 + 32 * 128 = 4097.
  const TCase cases[] = {
      {"a client's CONNECT", Bytes({0x10, 0x00})},
      {"a PINGREQ", Bytes({0xc0, 0x00})},
      {"the reserved type 0", Bytes({0x00, 0x00})},
      {"the reserved type 15", Bytes({0xf0, 0x00})},
      {"flags on a CONNACK", Bytes({0x21, 0x02, 0x00, 0x00})},
      {"a CONNACK of three bytes", Bytes({0x20, 0x03, 0x00, 0x00, 0x00})},
      {"reserved CONNACK flags", Bytes({0x20, 0x02, 0x02, 0x00})},
      {"a PUBLISH at QoS 3", Bytes({0x36, 0x03, 0x00, 0x01, 't'})},
      {"DUP at QoS 0", Bytes({0x38, 0x03, 0x00, 0x01, 't'})},
      {"an empty topic", Bytes({0x30, 0x02, 0x00, 0x00})},
      {"a topic past the packet", Bytes({0x30, 0x03, 0x00, 0x05, 't'})},
      {"QoS 1 without its id", Bytes({0x32, 0x03, 0x00, 0x01, 't'})},
      {"QoS 1 with id 0", Bytes({0x32, 0x05, 0x00, 0x01, 't', 0x00, 0x00})},
      {"a SUBACK code of 3", Bytes({0x90, 0x03, 0x00, 0x01, 0x03})},
      {"a SUBACK without codes", Bytes({0x90, 0x02, 0x00, 0x01})},
      {"a PINGRESP with a body", Bytes({0xd0, 0x01, 0x00})},
      {"a length of five bytes", Bytes({0x30, 0xff, 0xff, 0xff, 0xff, 0x01})},
      {"a packet above the bound", Bytes({0x30, 0x81, 0x20})},  // 4097 bytes
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMqttIncoming in;
    EXPECT_EQ(ParseMqttPacket(c.Bytes.data(), c.Bytes.size(), in), TMqttParse::Malformed);
  }
}

}  // namespace
