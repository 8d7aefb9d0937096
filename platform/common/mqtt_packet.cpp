// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mqtt_packet.h"

#include <array>

namespace {
// Builds MQTT 3.1.1 client packets and parses those a broker sends, working on byte buffers with
// no connection of its own. The builders assemble a body and pass it to Framed, which puts the
// type byte and length in front; an empty result means the input could not be encoded.
// ParseMqttPacket checks the header and length before ReadBody decodes the body, and Consumed then
// tells where the next packet starts.
constexpr std::uint8_t ProtocolLevel311 = 4;
constexpr std::uint8_t FlagCleanSession = 0x02;
constexpr std::uint8_t FlagWill = 0x04;
constexpr int WillQosShift = 3;
constexpr std::uint8_t FlagWillRetain = 0x20;
constexpr std::uint8_t FlagPassword = 0x40;
constexpr std::uint8_t FlagUser = 0x80;
constexpr std::uint8_t PublishRetain = 0x01;
constexpr int PublishQosShift = 1;
constexpr std::uint8_t PublishDup = 0x08;
// SUBSCRIBE's fixed header carries the reserved flags 0010 (MQTT 3.1.1, 3.8.1).
constexpr std::uint8_t SubscribeFlags = 0x02;
// Four groups of 7 bits reach 268435455, the protocol's largest remaining length.
constexpr std::size_t LengthBytesAtMost = 4;
constexpr std::uint8_t LengthMore = 0x80;
constexpr std::uint8_t SubackRefused = 0x80;

constexpr std::array<const char*, 6> ConnackTexts = {
    "Connection Accepted.",
    "Connection Refused: unacceptable protocol version.",
    "Connection Refused: identifier rejected.",
    "Connection Refused: broker unavailable.",
    "Connection Refused: bad user name or password.",
    "Connection Refused: not authorised.",
};

// The type fills the high four bits: SUBSCRIBE, type 8, with flags 2 gives 0x82.
std::uint8_t HeaderByte(TMqttPacketType type, std::uint8_t flags) {
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(type) << 4 | flags);
}

// High byte first: 300 becomes 0x01 0x2c. Bits above 16 are dropped, so string lengths have to be
// checked before they get here.
void PutU16(std::vector<std::uint8_t>& out, std::size_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8 & 0xff));
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
}

void PutString(std::vector<std::uint8_t>& out, const std::string& s) {
  PutU16(out, s.size());
  out.insert(out.end(), s.begin(), s.end());
}

// The fixed header before body: the type and flags, then the remaining length in 7-bit groups, low first.
std::vector<std::uint8_t> Framed(std::uint8_t header, const std::vector<std::uint8_t>& body) {
  // The empty vector passes straight through the builders as their failure result.
  if (body.size() > MqttLargestRemainingLength) return {};
  std::vector<std::uint8_t> out{header};
  std::size_t left = body.size();
  // The body size is written at least once, so an empty body still gets its zero length byte. For
  // 321 the first digit is 65 with the continuation bit, 0xc1, and the second is 2.
  do {
    std::uint8_t digit = static_cast<std::uint8_t>(left % 128);
    left /= 128;
    if (left > 0) digit |= LengthMore;
    out.push_back(digit);
  } while (left > 0);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::uint16_t U16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// The flags of the fixed header each type a broker sends must carry (MQTT 3.1.1, 2.2.2);
// PUBLISH's are its own.
bool FlagsFit(TMqttPacketType type, std::uint8_t flags) {
  switch (type) {
    // QoS 3 does not exist; DUP is checked in ParseMqttPacket.
    case TMqttPacketType::Publish: return (flags >> PublishQosShift & 0x03) != 0x03;
    case TMqttPacketType::Pubrel: return flags == 0x02;
    case TMqttPacketType::Connack:
    case TMqttPacketType::Puback:
    case TMqttPacketType::Pubrec:
    case TMqttPacketType::Pubcomp:
    case TMqttPacketType::Suback:
    case TMqttPacketType::Unsuback:
    case TMqttPacketType::Pingresp: return flags == 0;
    default: return false;  // a client's packets, and the reserved 0 and 15
  }
}

TMqttParse ReadBody(TMqttPacketType type, std::uint8_t flags, const std::uint8_t* p, std::size_t n,
                    TMqttIncoming& out) {
  switch (type) {
    case TMqttPacketType::Connack:
      // Only the lowest bit of the first byte has a meaning; the other seven are reserved and must
      // be zero.
      if (n != 2 || (p[0] & 0xfe) != 0) return TMqttParse::Malformed;
      out.SessionPresent = (p[0] & 0x01) != 0;
      // A refusal is still a well-formed packet, so the caller has to look at this code and not
      // just at the result.
      out.ConnackCode = p[1];
      return TMqttParse::Packet;
    case TMqttPacketType::Publish: {
      out.Qos = static_cast<std::uint8_t>(flags >> PublishQosShift & 0x03);
      out.Retain = (flags & PublishRetain) != 0;
      // The two length bytes must be there before U16At reads them.
      if (n < 2) return TMqttParse::Malformed;
      const std::size_t topicBytes = U16At(p);
      // at moves along as the start of what is still unread. With n 10 and a 3-byte topic it is 5:
      // QoS 0 leaves 5 payload bytes, while QoS 1 spends 2 on the packet id and leaves 3.
      std::size_t at = 2 + topicBytes;
      if (topicBytes == 0 || at > n) return TMqttParse::Malformed;
      out.Topic.assign(reinterpret_cast<const char*>(p + 2), topicBytes);
      if (out.Qos > 0) {
        if (at + 2 > n) return TMqttParse::Malformed;
        out.PacketId = U16At(p + at);
        at += 2;
        // Zero is not a valid packet id. For QoS 0 no id is sent, and the field keeps its reset
        // value.
        if (out.PacketId == 0) return TMqttParse::Malformed;
      }
      // The payload has no length of its own; it is the rest of the body, and may be empty.
      out.Payload.assign(reinterpret_cast<const char*>(p + at), n - at);
      return TMqttParse::Packet;
    }
    case TMqttPacketType::Suback:
      // Two bytes of packet id and at least one return code.
      if (n < 3) return TMqttParse::Malformed;
      out.PacketId = U16At(p);
      for (std::size_t i = 2; i < n; ++i) {
        // Each code is a granted QoS of 0 to 2 or a refusal. Refusals are stored too and still
        // yield Packet, so the caller must inspect Granted.
        if (p[i] > 2 && p[i] != SubackRefused) return TMqttParse::Malformed;
        out.Granted.push_back(p[i]);
      }
      return TMqttParse::Packet;
    case TMqttPacketType::Puback:
    case TMqttPacketType::Pubrec:
    case TMqttPacketType::Pubrel:
    case TMqttPacketType::Pubcomp:
    case TMqttPacketType::Unsuback:
      if (n != 2) return TMqttParse::Malformed;
      out.PacketId = U16At(p);
      return TMqttParse::Packet;
    case TMqttPacketType::Pingresp: return n == 0 ? TMqttParse::Packet : TMqttParse::Malformed;
    default: return TMqttParse::Malformed;
  }
}
}  // namespace

std::string MqttConnackText(std::uint8_t code) {
  if (code < ConnackTexts.size()) return ConnackTexts[code];
  return "Connection Refused: unknown reason " + std::to_string(code) + ".";
}

std::vector<std::uint8_t> MqttConnectPacket(const TMqttConnect& c) {
  const bool will = !c.WillTopic.empty();
  const bool user = !c.User.empty();
  // MQTT 3.1.1 allows no password without a user name, so a password alone is left out.
  const bool password = user && !c.Password.empty();
  // Checked up front because PutU16 would cut a longer length to 16 bits and shift every field
  // after it.
  for (const std::string* s : {&c.ClientId, &c.User, &c.Password, &c.WillTopic, &c.WillPayload})
    if (s->size() > MqttLongestStringBytes) return {};
  std::vector<std::uint8_t> body;
  PutString(body, "MQTT");
  body.push_back(ProtocolLevel311);
  std::uint8_t flags = FlagCleanSession;
  if (will) {
    // The mask keeps an oversized QoS out of the neighbouring flags. A will with QoS 1 makes the
    // flags 0x02 + 0x04 + 0x08 = 0x0e.
    flags |= FlagWill | static_cast<std::uint8_t>((c.WillQos & 0x03) << WillQosShift);
    if (c.WillRetain) flags |= FlagWillRetain;
  }
  if (user) flags |= FlagUser;
  if (password) flags |= FlagPassword;
  body.push_back(flags);
  PutU16(body, c.KeepaliveSeconds);
  PutString(body, c.ClientId);
  // The protocol fixes this order: client id, will topic, will payload, user, password. The flags
  // alone tell the reader which are present, so the conditions must match those above.
  if (will) {
    PutString(body, c.WillTopic);
    PutString(body, c.WillPayload);
  }
  if (user) PutString(body, c.User);
  if (password) PutString(body, c.Password);
  return Framed(HeaderByte(TMqttPacketType::Connect, 0), body);
}

std::vector<std::uint8_t> MqttPublishPacket(const std::string& topic, const std::string& payload, bool retain) {
  // The topic needs a 16-bit length; the payload is bounded only by the total that Framed checks.
  // Packets go out with QoS 0, hence no packet id.
  if (topic.empty() || topic.size() > MqttLongestStringBytes) return {};
  std::vector<std::uint8_t> body;
  body.reserve(2 + topic.size() + payload.size());
  PutString(body, topic);
  body.insert(body.end(), payload.begin(), payload.end());
  return Framed(HeaderByte(TMqttPacketType::Publish, retain ? PublishRetain : 0), body);
}

std::vector<std::uint8_t> MqttSubscribePacket(std::uint16_t packetId, const std::string& filter) {
  if (filter.empty() || filter.size() > MqttLongestStringBytes) return {};
  std::vector<std::uint8_t> body;
  PutU16(body, packetId);
  PutString(body, filter);
  body.push_back(0);  // at most once
  return Framed(HeaderByte(TMqttPacketType::Subscribe, SubscribeFlags), body);
}

std::vector<std::uint8_t> MqttPingreqPacket() { return Framed(HeaderByte(TMqttPacketType::Pingreq, 0), {}); }

std::vector<std::uint8_t> MqttDisconnectPacket() { return Framed(HeaderByte(TMqttPacketType::Disconnect, 0), {}); }

TMqttParse ParseMqttPacket(const std::uint8_t* data, std::size_t size, TMqttIncoming& out) {
  // Use the fields only after Packet: a malformed body can leave some of them filled. After
  // NeedMore, call again with the same bytes and more behind them, as parsing restarts from the
  // first.
  out = TMqttIncoming{};
  if (size == 0) return TMqttParse::NeedMore;
  const auto type = static_cast<TMqttPacketType>(data[0] >> 4);
  const auto flags = static_cast<std::uint8_t>(data[0] & 0x0f);
  // Judged from the first byte alone, so a bad stream fails without waiting for more data.
  if (!FlagsFit(type, flags)) return TMqttParse::Malformed;
  // PUBLISH's DUP only goes with QoS 1 or 2.
  if (type == TMqttPacketType::Publish && (flags & PublishDup) != 0 && (flags >> PublishQosShift & 0x03) == 0)
    return TMqttParse::Malformed;
  std::size_t length = 0;
  std::size_t at = 1;
  for (std::size_t shift = 0;; shift += 7) {
    // Length bytes sit at positions 1 to 4. Testing this before the size rejects an overlong
    // length at once instead of asking for a fifth byte.
    if (at > LengthBytesAtMost) return TMqttParse::Malformed;
    if (at >= size) return TMqttParse::NeedMore;
    const std::uint8_t digit = data[at++];
    // Low group first: 0xc1 0x02 gives 65 + (2 << 7) = 321.
    length |= static_cast<std::size_t>(digit & 0x7f) << shift;
    if ((digit & LengthMore) == 0) break;
  }
  // Refused before the body arrives, so the caller never has to buffer an oversized packet.
  if (length > MqttLargestIncomingBytes) return TMqttParse::Malformed;
  // at is never beyond size here, so the subtraction cannot wrap.
  if (size - at < length) return TMqttParse::NeedMore;
  out.Type = type;
  const TMqttParse result = ReadBody(type, flags, data + at, length, out);
  if (result == TMqttParse::Packet) out.Consumed = at + length;
  return result;
}
