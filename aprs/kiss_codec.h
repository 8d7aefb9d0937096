// SPDX-License-Identifier: GPL-3.0-or-later
// KISS framing between the program and a KISS TNC: each frame between two FENDs, a type
// byte (port in the high nibble, command in the low one) before its bytes, FEND and FESC
// in the bytes escaped as FESC TFEND and FESC TFESC.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/types.h"

constexpr uint8 KissFend = 0xC0;
constexpr uint8 KissFesc = 0xDB;
constexpr uint8 KissTfend = 0xDC;
constexpr uint8 KissTfesc = 0xDD;
constexpr uint8 KissDataCommand = 0x00;  // low nibble of the type byte
constexpr uint8 KissCommandMask = 0x0F;

// The data frame for port 0: FEND, type 0x00, the escaped bytes, FEND.
// "C0 00 <frame> C0", with a C0 in the frame sent as "DB DC" and a DB as "DB DD".
std::vector<uint8> KissDataFrame(const std::vector<uint8>& payload);

// Takes the bytes of a TNC as they arrive, in reads of any size, and hands out the
// payload of every data frame. Bytes before the first FEND, empty frames, frames of
// other commands, frames with a bad escape and frames longer than maxPayload are dropped;
// the feed goes on with the next FEND.
class TKissDecoder {
public:
  explicit TKissDecoder(size_t maxPayload) : MaxPayload(maxPayload) {}
  void Feed(const uint8* data, size_t size, const std::function<void(const uint8*, size_t)>& frame);

private:
  void EndFrame(const std::function<void(const uint8*, size_t)>& frame);
  size_t MaxPayload;
  std::vector<uint8> Frame;  // the type byte and the bytes so far, unescaped
  bool InFrame = false;      // a FEND has been seen
  bool Escaped = false;      // the last byte was FESC
  bool Broken = false;       // the frame in progress is dropped at its end
};
