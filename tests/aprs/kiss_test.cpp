// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aprs/ax25_frame.h"
#include "aprs/kiss_codec.h"

namespace {

using TBytes = std::vector<uint8>;

// Checks AX.25 UI frames and their KISS wrapping, out and back. Frame() turns callsign, path and
// text into frame bytes and KissDataFrame wraps them for the wire; Heard() goes the other way,
// through TKissDecoder and DecodeUiFrame to a monitor line. Several tests start from a valid frame
// and change chosen bytes. Their indexes rest on the layout: addresses of 7 bytes each,
// destination first, source second, then digipeaters, control byte, PID and info.
TBytes Frame(const char* source, const char* path, const std::string& info) {
  TAx25Address src, dst;
  std::vector<TAx25Address> digis;
  EXPECT_TRUE(ParseAx25Address(source, src)) << source;
  EXPECT_TRUE(ParseAx25Address(Ax25AprsDestination, dst));
  EXPECT_TRUE(ParseAx25Path(path, digis)) << path;
  return EncodeUiFrame(src, dst, digis, info);
}

// Takes ints so that values such as 0xC0 or 'A' << 1 can stand in a braced list without narrowing
// errors; the cast then makes each a byte.
TBytes Bytes(std::initializer_list<int> list) {
  TBytes out;
  for (int b : list) out.push_back(static_cast<uint8>(b));
  return out;
}

// Every monitor line the decoder gives for the bytes, fed in pieces of the given size.
std::vector<std::string> Heard(const TBytes& wire, size_t piece) {
  std::vector<std::string> lines;
  // One decoder serves all the pieces, since a frame or an escape pair may be split between two
  // reads. The size given here is its limit for a frame.
  TKissDecoder decoder(Ax25MaxFrameBytes);
  for (size_t at = 0; at < wire.size(); at += piece) {
    // The last piece may be short: 12 bytes in pieces of 5 go as 5, 5 and 2. A piece larger than
    // the wire makes a single read.
    const size_t n = std::min(piece, wire.size() - at);
    decoder.Feed(wire.data() + at, n, [&](const uint8* p, size_t size) {
      std::string line;
      // The marker sets apart a KISS frame that was delivered but is not AX.25 from one the KISS
      // decoder dropped, which adds no line.
      lines.push_back(DecodeUiFrame(p, size, line) ? line : "<not AX.25>");
    });
  }
  return lines;
}

TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The frame of "N0CALL-9>APRS,WIDE2-2:>hi" byte by byte: letters shifted left by one,
// the SSID byte 0b0RRSSSSE with the reserved bits set, the C bit on the destination.
TEST(Ax25Frame, AddressBytesOfAFrame) {
  const TBytes f = Frame("N0CALL-9", "WIDE2-2", ">hi");
  // Short callsigns are padded with shifted spaces, 0x40. The source's SSID byte comes to 0x60 |
  // 18 = 0x72, and the last one to 0x60 | 4 | 1 = 0x65.
  const TBytes want = Bytes({'A' << 1, 'P' << 1, 'R' << 1, 'S' << 1, ' ' << 1, ' ' << 1, 0xE0,
                             'N' << 1, '0' << 1, 'C' << 1, 'A' << 1, 'L' << 1, 'L' << 1, 0x60 | (9 << 1),
                             'W' << 1, 'I' << 1, 'D' << 1, 'E' << 1, '2' << 1, ' ' << 1, 0x60 | (2 << 1) | 1,
                             0x03, 0xF0, '>', 'h', 'i'});
  EXPECT_EQ(f, want);
}

// The last-address bit sits on the last address, wherever that is; SSIDs 0..15.
TEST(Ax25Frame, LastAddressBitAndSsids) {
  struct {
    const char* Source;
    const char* Path;
    // Counts destination and source too, so an empty path gives 2 and eight digipeaters give 10.
    size_t Addresses;
    int SourceSsid;
  } cases[] = {
      {"N0CALL", "", 2, 0},
      {"n0call-15", "WIDE1-1", 3, 15},
      {"K1A-1", "A,B,C,D,E,F,G,H", 10, 1},
      {"ABCDEF-10", " WIDE1-1 , WIDE2-1 ", 4, 10},
  };
  for (const auto& c : cases) {
    const TBytes f = Frame(c.Source, c.Path, "x");
    // The 3 are control, PID and the one info byte "x"; three addresses make 24 bytes. It is an
    // ASSERT because the checks below index into the frame.
    ASSERT_EQ(f.size(), c.Addresses * Ax25AddressBytes + 3) << c.Source << " " << c.Path;
    for (size_t i = 0; i < c.Addresses; ++i)
      EXPECT_EQ(f[i * 7 + 6] & 1, i + 1 == c.Addresses ? 1 : 0) << c.Path << " address " << i;
    // Byte 13 is the source's SSID byte, 7 + 6. For SSID 15 it holds 0x7E; shifted right that is
    // 0x3F, and the mask leaves 15. The mask removes the reserved bits.
    EXPECT_EQ((f[13] >> 1) & 0x0F, c.SourceSsid) << c.Source;
    EXPECT_EQ(f[c.Addresses * 7], 0x03);
    EXPECT_EQ(f[c.Addresses * 7 + 1], 0xF0);
  }
}

// Ax25Refusal gives an empty string for what can be carried and a message otherwise. Blanks before
// a callsign and an SSID of 0 are accepted; an empty entry after a comma is not.
TEST(Ax25Frame, WhatCanBeCarried) {
  struct {
    const char* Call;
    const char* Path;
    bool Carried;
  } cases[] = {
      {"N0CALL-9", "WIDE1-1,WIDE2-1", true},
      {"  N0CALL", "", true},
      {"N0CALL-0", "A,B,C,D,E,F,G,H", true},
      {"N0CALLX", "", false},      // seven letters
      {"N0CALL-16", "", false},    // SSID past 15
      {"N0CALL-", "", false},
      {"N0-CALL-1", "", false},
      {"N0/CALL", "", false},
      {"", "", false},
      {"N0CALL", "A,B,C,D,E,F,G,H,I", false},  // nine digipeaters
      {"N0CALL", "WIDE1-1,", false},
      {"N0CALL", "WIDE2-2 WIDE", false},
      {"N0CALL", "TOOLONG7", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Ax25Refusal(c.Call, c.Path).empty(), c.Carried) << c.Call << " " << c.Path;
  // The message has to name the field at fault, so the operator knows which one to correct.
  EXPECT_NE(Ax25Refusal("N0CALLX", "").find("callsign"), std::string::npos);
  EXPECT_NE(Ax25Refusal("N0CALL", "A,B,C,D,E,F,G,H,I").find("path"), std::string::npos);
}

// Runs each payload both ways. Inside a frame 0xC0 becomes DB DC and 0xDB becomes DB DD, while
// 0xDC and 0xDD on their own pass unchanged, as the last row shows.
TEST(KissCodec, EscapesFendAndFesc) {
  struct {
    TBytes Payload;
    TBytes Wire;
  } cases[] = {
      {Bytes({}), Bytes({0xC0, 0x00, 0xC0})},
      {Bytes({0x41}), Bytes({0xC0, 0x00, 0x41, 0xC0})},
      {Bytes({0xC0}), Bytes({0xC0, 0x00, 0xDB, 0xDC, 0xC0})},
      {Bytes({0xDB}), Bytes({0xC0, 0x00, 0xDB, 0xDD, 0xC0})},
      {Bytes({0xDC, 0xDD, 0xDB, 0xC0, 0x00}), Bytes({0xC0, 0x00, 0xDC, 0xDD, 0xDB, 0xDD, 0xDB, 0xDC, 0x00, 0xC0})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KissDataFrame(c.Payload), c.Wire);
    std::vector<TBytes> got;
    TKissDecoder decoder(Ax25MaxFrameBytes);
    decoder.Feed(c.Wire.data(), c.Wire.size(), [&](const uint8* p, size_t n) { got.emplace_back(p, p + n); });
    // An empty payload is no frame.
    if (c.Payload.empty()) {
      EXPECT_TRUE(got.empty());
    } else {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0], c.Payload);
    }
  }
}

// What the decoder makes of a feed, in one read and in reads of 1, 2 and 5 bytes.
TEST(KissCodec, DecodesStreams) {
  const TBytes report = KissDataFrame(Frame("N0CALL-9", "WIDE2-2", "/151405/4000.00N/09000.00W_270/008"));
  // The info ends in CR, but the monitor line expected for it does not.
  const TBytes beacon = KissDataFrame(Frame("N0CALL", "", "/151407/Skelvane v0.1:\r"));
  // The literal is split before "b" because b is a hex digit and would otherwise be read as part
  // of the \xDB escape.
  TBytes escaped = KissDataFrame(Frame("N0CALL", "WIDE1-1", std::string("a\xC0\xDB" "b")));
  TBytes badEscape = report;
  // Wire index 20 is frame byte 18, inside the digipeater's address, as the FEND and the command
  // byte come first. DB 41 is no valid escape, so the whole frame must go, and the beacon behind
  // it must still be heard.
  badEscape[20] = 0xDB;  // FESC followed by a plain byte
  badEscape.insert(badEscape.begin() + 21, 0x41);
  TBytes notAx25 = KissDataFrame(Bytes({'h', 'e', 'l', 'l', 'o', '\r'}));
  TBytes otherCommand = report;
  otherCommand[1] = 0x01;  // TX delay, not data
  // Ten addresses and one info byte too many: a single byte longer than the largest frame below,
  // so the two rows pin the limit from both sides.
  TBytes oversize = KissDataFrame(Frame("N0CALL", "A,B,C,D,E,F,G,H", std::string(Ax25MaxInfoBytes + 1, 'x')));
  TBytes largest = KissDataFrame(Frame("N0CALL", "A,B,C,D,E,F,G,H", std::string(Ax25MaxInfoBytes, 'x')));
  TBytes repeated = Frame("N0CALL", "WIDE1,WIDE2-1", "!");
  // Byte 20 is the SSID byte of WIDE1, 14 + 6. Its high bit is what the monitor line shows as "*".
  repeated[20] |= 0x80;  // WIDE1 has repeated it
  const std::string rep = "N0CALL>APRS,WIDE1*,WIDE2-1:!";
  const std::string rl = "N0CALL-9>APRS,WIDE2-2:/151405/4000.00N/09000.00W_270/008";
  const std::string bl = "N0CALL>APRS:/151407/Skelvane v0.1:";
  struct {
    const char* Name;
    TBytes Wire;
    // Empty where nothing may be handed on yet: a frame counts only once its closing FEND has
    // come. That FEND may also open the next frame, as in "shared FEND".
    std::vector<std::string> Lines;
  } cases[] = {
      {"two frames in one read", Concat({report, beacon}), {rl, bl}},
      {"shared FEND", Concat({report, TBytes(beacon.begin() + 1, beacon.end())}), {rl, bl}},
      {"garbage before the first FEND", Concat({Bytes({'c', 'm', 'd', ':', 0xDB, 0x20}), report}), {rl}},
      {"garbage between frames", Concat({report, Bytes({'x', 'y', 0x0D}), beacon}), {rl, bl}},
      {"no closing FEND yet", TBytes(report.begin(), report.end() - 1), {}},
      {"escaped bytes in the info", escaped, {"N0CALL>APRS,WIDE1-1:a\xC0\xDB" "b"}},
      {"bad escape dropped", Concat({badEscape, beacon}), {bl}},
      {"not AX.25", Concat({notAx25, beacon}), {"<not AX.25>", bl}},
      {"other command", Concat({otherCommand, beacon}), {bl}},
      {"oversize", Concat({oversize, beacon}), {bl}},
      {"largest", largest, {"N0CALL>APRS,A,B,C,D,E,F,G,H:" + std::string(Ax25MaxInfoBytes, 'x')}},
      {"repeated digipeater", KissDataFrame(repeated), {rep}},
      {"FEND after FESC", Concat({Bytes({0xC0, 0x00, 0x41, 0xDB}), report}), {rl}},
  };
  for (const auto& c : cases)
    for (size_t piece : {c.Wire.size() + 1, size_t{1}, size_t{2}, size_t{5}})
      EXPECT_EQ(Heard(c.Wire, piece), c.Lines) << c.Name << ", reads of " << piece;
}

TEST(Ax25Frame, RefusesBadAddressFields) {
  // Destination in bytes 0 to 6, source in 7 to 13, WIDE1-1 in 14 to 20, control at 21 and PID at
  // 22. It is decoded unchanged first, so each refusal below is due to the change made.
  const TBytes good = Frame("N0CALL", "WIDE1-1", ">x");
  std::string line;
  ASSERT_TRUE(DecodeUiFrame(good.data(), good.size(), line));
  EXPECT_EQ(line, "N0CALL>APRS,WIDE1-1:>x");
  const uint8 blank = ' ' << 1;
  struct {
    const char* Name;
    std::vector<std::pair<size_t, uint8>> Changes;  // byte index, new value
  } cases[] = {
      {"lower-case letter", {{7, 'n' << 1}}},
      {"letter with the low bit", {{8, ('0' << 1) | 1}}},
      {"letter after padding", {{5, 'X' << 1}}},
      {"blank callsign", {{7, blank}, {8, blank}, {9, blank}, {10, blank}, {11, blank}, {12, blank}}},
      {"control not UI", {{21, 0x13}}},
      {"PID not 0xF0", {{22, 0xCF}}},
  };
  for (const auto& c : cases) {
    TBytes bad = good;
    // In "letter after padding", for instance, byte 5 is the sixth character of "APRS  ", so the X
    // stands behind a space.
    for (const auto& [at, value] : c.Changes) bad[at] = value;
    EXPECT_FALSE(DecodeUiFrame(bad.data(), bad.size(), line)) << c.Name;
  }
  // No last-address bit within ten addresses, or one before the second address.
  TBytes endless;
  // Repeats the destination address, whose last-address bit is clear, so 77 bytes go by without an
  // end to the addresses.
  for (int i = 0; i < 11; ++i) endless.insert(endless.end(), good.begin(), good.begin() + 7);
  EXPECT_FALSE(DecodeUiFrame(endless.data(), endless.size(), line));
  TBytes one(good.begin(), good.begin() + 7);
  // Marks the destination as the last address, which leaves the frame without a source.
  one[6] |= 1;
  one.push_back(0x03);
  one.push_back(0xF0);
  EXPECT_FALSE(DecodeUiFrame(one.data(), one.size(), line));
  // 22 bytes end with the control byte at index 21.
  EXPECT_FALSE(DecodeUiFrame(good.data(), 22, line));  // cut before the PID
}

}  // namespace
