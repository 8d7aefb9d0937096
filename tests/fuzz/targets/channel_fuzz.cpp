// SPDX-License-Identifier: GPL-3.0-or-later
// Line assembly on the serial channel, with station records among arbitrary bytes,
// delivered in arbitrary chunks into a receive queue that may overflow, read at
// arbitrary moments, with line errors in between.
//
// Input: the channel's buffer size (one byte: 1024 with the top bit set, else 2..101),
// the driver's receive queue size (one byte: its usual 8192 for 0, else 8 per unit),
// a 16-bit seed of the schedule of chunks, reads and line errors, then the bytes the
// device sends.
//
// What must hold: every line that arrived whole in the receive queue and fits the
// buffer (line feeds take no room) is handed out, unchanged and in order; of a line the queue cut, only the part
// after the cut may come out; nothing else comes out; so each overflow (of the queue or
// of the channel's buffer) costs at most the one line it cut.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/comm.h"
#include "platform/headless/headless.h"
#include "serial/comm_port.h"
#include "tests/fuzz/support/fake_serial.h"
#include "tests/fuzz/support/fuzz_check.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "weather/logger_record.h"

namespace {

// A line as its readers see it: the line feeds and NULs dropped.
std::string AsRead(std::string_view raw) {
  std::string s;
  for (char c : raw)
    if (c != '\n' && c != '\0') s += c;
  return s;
}

// The room a line takes in the channel's buffer: its bytes but the line feeds and NULs.
size_t Held(std::string_view raw) {
  size_t n = 0;
  for (char c : raw) n += c != '\n' && c != '\0';
  return n;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A station record decodes as its text says: "!!" and 42 characters, four hex digits
// a field, a field with any other character reading 0.
void CheckRecord(const char* line) {
  TLoggerRecord rec(line);
  const bool shaped = line[0] == '!' && line[1] == '!' && std::strlen(line) == 42;
  FUZZ_CHECK(rec.Valid == (shaped ? 1 : 0), "a record is \"!!\" and 42 characters");
  if (!rec.Valid) return;
  for (int16 k = 0; k < LoggerFieldCount; ++k) {
    int32 v = 0;
    bool readable = true;
    for (int i = 0; i < 4; ++i) {
      int d = HexDigit(line[2 + 4 * k + i]);
      if (d < 0) readable = false;
      v = v * 16 + (d < 0 ? 0 : d);
    }
    FUZZ_CHECK(rec.Field(static_cast<TLoggerField>(k)) == (readable ? v : 0), "a field reads as its hex digits, or 0");
    FUZZ_CHECK(rec.FieldReadable(static_cast<TLoggerField>(k)) == readable, "a field is readable when it is four hex digits");
  }
}

struct TLine {
  size_t Start, End;  // raw bytes [Start, End) of the accepted stream; the CR at End
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzInput in(data, size);
  const uint8_t b = in.Byte();
  const uint16 bufferSize = (b & 0x80) ? 1024 : static_cast<uint16>(2 + b % 100);
  const uint8_t q = in.Byte();
  TSchedule sched(in.U16());
  const std::string_view stream = in.Rest();

  fakeserial::Reset();
  fakeserial::SetPresent(1);
  fakeserial::SetRxQueueSize(q ? static_cast<size_t>(q) * 8 : 0);

  std::string accepted;      // the bytes the driver's queue took, in order
  std::vector<size_t> gaps;  // positions in accepted where bytes were dropped
  std::vector<std::string> out;
  int overflows = 0;
  {
    TCommPort port(bufferSize, 1, 2400, nullptr, nullptr);
    FUZZ_CHECK(port.BufferSize == bufferSize, "the channel opens on a present port");
    auto read = [&]() {
      if (port.RxCount >= port.BufferSize - 1) ++overflows;
      const int r = port.ReadLine();
      FUZZ_CHECK(r == 0 || r == 1, "ReadLine answers 0 or 1");
      FUZZ_CHECK(port.RxCount < port.BufferSize, "the held bytes fit the buffer");
      if (r == 1) {
        const char* line = port.GetLine();
        FUZZ_CHECK(std::memchr(line, 0, port.BufferSize) != nullptr, "a line is terminated within the buffer");
        out.emplace_back(line);
        CheckRecord(line);
      }
      return r;
    };

    size_t at = 0;
    while (at < stream.size()) {
      const uint32_t kind = sched.Below(10);
      size_t chunk = kind < 7 ? 1 + sched.Below(64) : kind < 9 ? 65 + sched.Below(600) : sched.Below(4);
      chunk = std::min(chunk, stream.size() - at);
      const std::string_view piece = stream.substr(at, chunk);
      const size_t taken = fakeserial::Arrive(1, piece);
      accepted.append(piece.substr(0, taken));
      if (taken < chunk && (gaps.empty() || gaps.back() != accepted.size())) gaps.push_back(accepted.size());
      at += chunk;
      if (sched.Below(16) == 0) fakeserial::RaiseLineError(1, CE_FRAME);
      for (uint32_t r = sched.Below(4); r > 0; --r) read();
    }
    // Everything waiting is read out; then the channel has nothing more to give.
    for (int idle = 0, guard = 0; idle < 3 && guard < 1000000; ++guard) {
      if (read() == 1 || fakeserial::Waiting(1) > 0)
        idle = 0;
      else
        ++idle;
    }
  }

  if (std::getenv("SKELVANE_FUZZ_DEBUG")) {
    auto show = [](std::string_view t) {
      std::string s;
      for (unsigned char c : t) s += (c >= 32 && c < 127) ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
      return s;
    };
    std::fprintf(stderr, "buffer %u, accepted: %s\ngaps:", bufferSize, show(accepted).c_str());
    for (size_t p : gaps) std::fprintf(stderr, " %zu", p);
    std::fprintf(stderr, "\nout:\n");
    for (const auto& l : out) std::fprintf(stderr, "  [%s]\n", show(l).c_str());
  }
  // The lines that arrived in the queue, each with the gaps inside it.
  std::vector<TLine> lines;
  for (size_t start = 0, i = 0; i < accepted.size(); ++i)
    if (accepted[i] == '\r') {
      lines.push_back({start, i});
      start = i + 1;
    }
  size_t g = 0, next = 0, lost = 0;
  for (const TLine& l : lines) {
    while (g < gaps.size() && gaps[g] <= l.Start) ++g;
    size_t lastGap = 0;
    bool cut = false;
    for (size_t k = g; k < gaps.size() && gaps[k] <= l.End; ++k) {
      cut = true;
      lastGap = gaps[k];
    }
    const std::string_view raw = std::string_view(accepted).substr(l.Start, l.End - l.Start);
    const bool fits = Held(raw) <= static_cast<size_t>(bufferSize - 2);
    if (!cut && fits) {
      FUZZ_CHECK(next < out.size() && out[next] == AsRead(raw), "a line that arrived whole comes out whole");
      ++next;
      continue;
    }
    ++lost;
    if (cut) {
      const std::string_view tail = std::string_view(accepted).substr(lastGap, l.End - lastGap);
      if (Held(tail) <= static_cast<size_t>(bufferSize - 2)) {
        FUZZ_CHECK(next < out.size() && out[next] == AsRead(tail), "after a cut the rest of the line comes out alone");
        ++next;
      }
    }
  }
  FUZZ_CHECK(next == out.size(), "nothing comes out but the lines that arrived");
  FUZZ_CHECK(lost <= gaps.size() + static_cast<size_t>(overflows), "each overflow costs at most one line");
  headless::Pump(0);
  headless::Reset();
  return 0;
}
