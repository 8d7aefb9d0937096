// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/kiss_codec.h"

// Wraps payloads in KISS frames and takes them out of a byte stream again. The decoder keeps its
// state between Feed calls, so a frame or an escape pair may be split over reads. Each FEND closes
// the frame in progress through EndFrame and opens the next, so one FEND can serve two frames.
std::vector<uint8> KissDataFrame(const std::vector<uint8>& payload) {
  std::vector<uint8> out;
  out.reserve(payload.size() + payload.size() / 8 + 3);
  out.push_back(KissFend);
  out.push_back(KissDataCommand);
  for (uint8 b : payload) {
    if (b == KissFend) {
      out.push_back(KissFesc);
      out.push_back(KissTfend);
    } else if (b == KissFesc) {
      out.push_back(KissFesc);
      out.push_back(KissTfesc);
    } else {
      out.push_back(b);
    }
  }
  out.push_back(KissFend);
  return out;
}

void TKissDecoder::EndFrame(const std::function<void(const uint8*, size_t)>& frame) {
  // A set Escaped means the frame broke off after a FESC. The mask ignores the port, so type 0x10
  // passes as data too.
  if (!Broken && !Escaped && Frame.size() > 1 && (Frame[0] & KissCommandMask) == KissDataCommand)
    frame(Frame.data() + 1, Frame.size() - 1);
  Frame.clear();
  Escaped = false;
  Broken = false;
}

void TKissDecoder::Feed(const uint8* data, size_t size, const std::function<void(const uint8*, size_t)>& frame) {
  for (size_t i = 0; i < size; ++i) {
    const uint8 b = data[i];
    if (b == KissFend) {
      if (InFrame) EndFrame(frame);
      InFrame = true;
      continue;
    }
    if (!InFrame || Broken) continue;
    uint8 value = b;
    if (Escaped) {
      Escaped = false;
      if (b == KissTfend) {
        value = KissFend;
      } else if (b == KissTfesc) {
        value = KissFesc;
      } else {
        Broken = true;
        continue;
      }
    } else if (b == KissFesc) {
      Escaped = true;
      continue;
    }
    // The type byte comes on top of the payload.
    if (Frame.size() > MaxPayload) {
      // With MaxPayload 10, Frame may reach 11 bytes, the type byte included.
      Broken = true;
      continue;
    }
    Frame.push_back(value);
  }
}
