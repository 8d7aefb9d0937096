// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of a broker's MQTT stream on arbitrary bytes, fed as the client is fed:
// the bytes arrive in reads, and whole packets are taken from the front.
//
// Input: one byte that sets the size of the reads (1..64, 0 for one read of everything),
// then the bytes as the broker would send them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mqtt_packet.h"
#include "tests/fuzz/support/fuzz_check.h"
#include "tests/fuzz/support/fuzz_input.h"

namespace {
struct TRead {
  std::vector<std::string> Packets;  // each packet's type and body
  bool Malformed = false;
};

TRead Read(const std::uint8_t* data, std::size_t size, std::size_t piece) {
  TRead out;
  std::vector<std::uint8_t> rx;
  for (std::size_t at = 0; at < size && !out.Malformed; at += piece) {
    rx.insert(rx.end(), data + at, data + std::min(size, at + piece));
    for (;;) {
      TMqttIncoming in;
      const TMqttParse parsed = ParseMqttPacket(rx.data(), rx.size(), in);
      if (parsed == TMqttParse::NeedMore) {
        // Nothing waits without a bound: a packet that cannot fit is refused before it is whole.
        FUZZ_CHECK(rx.size() <= MqttLargestIncomingBytes + 5, "an unread packet stays within its bound");
        break;
      }
      if (parsed == TMqttParse::Malformed) {
        out.Malformed = true;
        break;
      }
      FUZZ_CHECK(in.Consumed >= 2 && in.Consumed <= rx.size(), "a packet takes its bytes and no more");
      if (in.Type == TMqttPacketType::Publish && in.Qos == 0) {
        // What was read is what the topic and the payload say, as they would be sent.
        const std::vector<std::uint8_t> again = MqttPublishPacket(in.Topic, in.Payload, in.Retain);
        const std::size_t body = 2 + in.Topic.size() + in.Payload.size();
        FUZZ_CHECK(again.size() >= body && in.Consumed >= body &&
                       std::equal(again.end() - static_cast<long>(body), again.end(),
                                  rx.begin() + static_cast<long>(in.Consumed - body)),
                   "a PUBLISH read is the PUBLISH its topic and payload make");
      }
      out.Packets.emplace_back(rx.begin(), rx.begin() + static_cast<long>(in.Consumed));
      rx.erase(rx.begin(), rx.begin() + static_cast<long>(in.Consumed));
    }
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzInput in(data, size);
  const size_t piece = in.Byte() % 65;
  const std::string_view rest = in.Rest();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(rest.data());
  const TRead whole = Read(bytes, rest.size(), rest.size() + 1);
  const TRead pieces = Read(bytes, rest.size(), piece == 0 ? rest.size() + 1 : piece);
  FUZZ_CHECK(pieces.Packets == whole.Packets && pieces.Malformed == whole.Malformed,
             "the packets do not depend on how the bytes were split into reads");
  return 0;
}
