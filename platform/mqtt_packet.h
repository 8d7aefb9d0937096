// SPDX-License-Identifier: GPL-3.0-or-later
// MQTT 3.1.1's control packets as pure functions over bytes: the few a publisher sends
// (CONNECT, PUBLISH, SUBSCRIBE, PINGREQ, DISCONNECT) built whole, and the ones a
// broker answers with read from the front of what has arrived. No socket here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The packet types of the fixed header's high nibble.
enum class TMqttPacketType : std::uint8_t {
  Connect = 1,
  Connack = 2,
  Publish = 3,
  Puback = 4,
  Pubrec = 5,
  Pubrel = 6,
  Pubcomp = 7,
  Subscribe = 8,
  Suback = 9,
  Unsubscribe = 10,
  Unsuback = 11,
  Pingreq = 12,
  Pingresp = 13,
  Disconnect = 14,
};

// A packet the broker sends with a remaining length above this is refused: what a
// publisher takes in (CONNACK, SUBACK, PINGRESP, Home Assistant's "online") is tiny,
// and a broker's stream is not held in memory without a bound.
constexpr std::size_t MqttLargestIncomingBytes = 4096;
// The longest string field MQTT can carry (a two-byte length).
constexpr std::size_t MqttLongestStringBytes = 65535;
// The largest remaining length the four bytes of its encoding can give.
constexpr std::size_t MqttLargestRemainingLength = 268435455;

// CONNACK's return codes (MQTT 3.1.1, 3.2.2.3).
enum class TMqttConnackCode : std::uint8_t {
  Accepted = 0,
  BadProtocol = 1,
  IdRejected = 2,
  Unavailable = 3,
  BadLogin = 4,
  NotAuthorised = 5,
};
// What a code means, e.g. "Connection Refused: not authorised."
std::string MqttConnackText(std::uint8_t code);

struct TMqttConnect {
  std::string ClientId;
  std::string User, Password;  // empty user: no login; a password goes only with a user
  std::string WillTopic, WillPayload;  // empty topic: no will
  bool WillRetain = true;
  std::uint8_t WillQos = 1;
  std::uint16_t KeepaliveSeconds = 60;
};

// A CONNECT asking for a clean session, e.g. for client id "wx", keepalive 60, no will:
//   10 0e 00 04 'M' 'Q' 'T' 'T' 04 02 00 3c 00 02 'w' 'x'
// Empty when a field is longer than MQTT can carry.
std::vector<std::uint8_t> MqttConnectPacket(const TMqttConnect& c);
// A PUBLISH at most once (QoS 0), e.g. "online" retained on "wx/availability":
//   31 17 00 0f 'w' 'x' '/' 'a' ... 'o' 'n' 'l' 'i' 'n' 'e'
// Empty when the topic or the whole is longer than MQTT can carry.
std::vector<std::uint8_t> MqttPublishPacket(const std::string& topic, const std::string& payload, bool retain);
// A SUBSCRIBE of one filter at QoS 0, e.g. id 1, "homeassistant/status":
//   82 19 00 01 00 14 'h' ... 's' 00
std::vector<std::uint8_t> MqttSubscribePacket(std::uint16_t packetId, const std::string& filter);
std::vector<std::uint8_t> MqttPingreqPacket();     // c0 00
std::vector<std::uint8_t> MqttDisconnectPacket();  // e0 00

enum class TMqttParse {
  NeedMore,   // no whole packet yet
  Packet,     // one packet read; Consumed bytes are its
  Malformed,  // what came cannot be a broker's packet: the stream is lost
};

struct TMqttIncoming {
  TMqttPacketType Type = TMqttPacketType::Pingresp;
  std::size_t Consumed = 0;
  // CONNACK
  bool SessionPresent = false;
  std::uint8_t ConnackCode = 0;
  // PUBLISH
  std::string Topic, Payload;
  std::uint8_t Qos = 0;
  bool Retain = false;
  // PUBLISH at QoS 1, SUBACK, PUBACK, UNSUBACK
  std::uint16_t PacketId = 0;
  // SUBACK: the QoS granted per filter, 0x80 where it was refused
  std::vector<std::uint8_t> Granted;
};

// Reads the packet at the front of data[0, size): a packet a client may receive, with
// the flags and lengths MQTT 3.1.1 gives it, no larger than MqttLargestIncomingBytes.
TMqttParse ParseMqttPacket(const std::uint8_t* data, std::size_t size, TMqttIncoming& out);
