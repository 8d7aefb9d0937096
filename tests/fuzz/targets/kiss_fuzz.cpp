// SPDX-License-Identifier: GPL-3.0-or-later
// The KISS decoder and the AX.25 monitor line on arbitrary bytes from a TNC.
//
// Input: one byte that sets the size of the reads (1..64, 0 for one read of everything),
// then the bytes as the TNC would send them.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "aprs/ax25_frame.h"
#include "aprs/kiss_codec.h"
#include "tests/fuzz/support/fuzz_check.h"
#include "tests/fuzz/support/fuzz_input.h"

namespace {
using TFrames = std::vector<std::vector<uint8>>;

TFrames Decode(const uint8* data, size_t size, size_t piece) {
  TFrames frames;
  TKissDecoder decoder(Ax25MaxFrameBytes);
  for (size_t at = 0; at < size; at += piece) {
    const size_t n = std::min(piece, size - at);
    decoder.Feed(data + at, n, [&](const uint8* p, size_t len) { frames.emplace_back(p, p + len); });
  }
  return frames;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzInput in(data, size);
  const size_t piece = in.Byte() % 65;
  const std::string_view rest = in.Rest();
  const auto* bytes = reinterpret_cast<const uint8*>(rest.data());

  const TFrames whole = Decode(bytes, rest.size(), rest.size() + 1);
  FUZZ_CHECK(Decode(bytes, rest.size(), piece == 0 ? rest.size() + 1 : piece) == whole,
             "the frames do not depend on how the bytes were split into reads");
  for (const auto& f : whole) {
    FUZZ_CHECK(!f.empty() && f.size() <= Ax25MaxFrameBytes, "a frame is neither empty nor oversize");
    const std::vector<uint8> wire = KissDataFrame(f);
    FUZZ_CHECK(Decode(wire.data(), wire.size(), wire.size() + 1) == TFrames{f}, "a frame sent again decodes to itself");
    std::string line;
    if (!DecodeUiFrame(f.data(), f.size(), line)) continue;
    FUZZ_CHECK(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos, "a monitor line has no line end");
    const size_t gt = line.find('>');
    const size_t colon = line.find(':');
    FUZZ_CHECK(gt != std::string::npos && colon != std::string::npos && gt < colon, "a monitor line is SRC>DEST:info");
    TAx25Address source;
    FUZZ_CHECK(ParseAx25Address(line.substr(0, gt), source), "the source of a monitor line is an AX.25 address");
  }
  return 0;
}
