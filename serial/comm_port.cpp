// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/comm_port.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/window.h"

namespace {
constexpr uint16 kQueueSize = CommQueueBytes;
constexpr char kCR = 13;
constexpr char kLF = 10;
// The device names a channel can open: COM1 to COM9.
constexpr uint16 kFirstPort = 1;
constexpr uint16 kLastPort = 9;

// The device-control string, for port 2 at 2400: "COM2:2400,n,8,1", and the device
// name in its first four characters. Room for the driver's fastest speed too
// ("COM9:4000000,n,8,1" is 18 characters before its NUL).
struct TCommDef {
  char Def[24];
  char Name[5];
  TCommDef(uint16 port, uint32 speed) {
    std::snprintf(Def, sizeof Def, "COM%u:%u,n,8,1", static_cast<unsigned>(port), static_cast<unsigned>(speed));
    std::memcpy(Name, Def, 4);
    Name[4] = 0;
  }
};
}  // namespace

TCommPort::TCommPort(uint16 bufferSize, uint16 port, uint32 speed, TWindow* owner,
                     TCommProblemSink* problems) {
  // A buffer needs room for one byte and its spare; smaller ones would report an
  // overflow on every read.
  if (bufferSize < 2 || port < kFirstPort || port > kLastPort) return;
  OwnerWindow = owner;
  Problems = problems;
  Port = port;
  Speed = speed;

  const TCommDef def(port, speed);
  DeviceId = OpenComm(def.Name, kQueueSize, kQueueSize);
  if (DeviceId < 0) {
    Report(TCommProblem::OpenFailed);
    return;
  }
  if (BuildCommDCB(def.Def, &Dcb) != 0) {
    Report(TCommProblem::AttachFailed);
    return;
  }
  if (SetCommState(&Dcb) != 0) {
    Report(TCommProblem::ResetFailed);
    return;
  }
  RxBuffer = new (std::nothrow) char[bufferSize];
  LineBuffer = new (std::nothrow) char[bufferSize];
  if (!RxBuffer || !LineBuffer) {
    delete[] RxBuffer;
    delete[] LineBuffer;
    RxBuffer = nullptr;
    LineBuffer = nullptr;
    Report(TCommProblem::NoBuffer);
    return;
  }
  LineBuffer[0] = 0;
  BufferSize = bufferSize;
}

TCommPort::~TCommPort() {
  if (BufferSize != 0) {
    delete[] RxBuffer;
    delete[] LineBuffer;
  }
  if (DeviceId >= 0) CloseComm(DeviceId);
}

void TCommPort::Report(TCommProblem problem) {
  if (Problems) Problems->CommProblem(problem);
}

int TCommPort::ReadLine() {
  if (BufferSize == 0 || DeviceId < 0) return 0;

  int errors = GetCommError(DeviceId, nullptr);
  if (errors != 0) {
    // The driver lost bytes where the bytes read so far end: the line they end in was
    // cut. The complete lines before it stay; the bytes after the gap start a new line,
    // so the head of the cut line is never glued to another line's tail.
    if (errors > 0 && (errors & CE_RXOVER)) {
      DropPartialLine();
      ++LinesDropped;
    }
    return 0;
  }

  if (RxCount >= BufferSize - 1) {
    // The line in progress is longer than any line can be: it is lost, up to its CR.
    RxCount = 0;
    SkipToLineEnd = true;
    ++LinesDropped;
    Report(TCommProblem::LineTooLong);
    return 0;
  }

  int got = ReadComm(DeviceId, RxBuffer + RxCount, BufferSize - RxCount - 1);
  if (got < 0) {
    HangUp();
    return 0;
  }
  if (SkipToLineEnd && got > 0) got = SkipRestOfLine(RxBuffer + RxCount, got);
  got = DropLineFeeds(RxBuffer + RxCount, got);

  uint16 n = static_cast<uint16>(RxCount + got);
  if (n == 0) return 0;

  uint16 out = 0;
  uint16 i = 0;
  bool complete = false;
  for (; i < n; ++i) {
    char c = RxBuffer[i];
    if (c == kCR) {
      complete = true;
      ++i;
      break;
    }
    LineBuffer[out++] = c;
  }
  // Terminated in either case, so a reader of a partial copy never runs off the end.
  LineBuffer[out] = 0;

  if (!complete) {
    RxCount = n;
    return 0;
  }
  std::memmove(RxBuffer, RxBuffer + i, static_cast<size_t>(n - i));
  RxCount = static_cast<uint16>(n - i);
  return 1;
}

// The device is let go at once: an adapter that holds an open descriptor cannot come
// back under its own name.
void TCommPort::HangUp() {
  RxCount = 0;
  SkipToLineEnd = false;
  CloseComm(DeviceId);
  DeviceId = -1;
  Lost = true;
  Report(TCommProblem::ReadFailed);
}

int TCommPort::ReadBytes(char* buf, int size) {
  if (DeviceId < 0 || size <= 0) return 0;
  // An overflow cuts a frame, which its framing tells: the bits are only cleared.
  GetCommError(DeviceId, nullptr);
  const int got = ReadComm(DeviceId, buf, size);
  if (got >= 0) return got;
  HangUp();
  return 0;
}

// Line feeds are dropped wherever they stand. Dropped as they arrive they take no room,
// so a line that fits is never lost because the LF of the line end before it came in
// a later read than its CR. NULs go the same way: a TNC set to pad its line ends with
// one (NULF ON) would otherwise start every line with a NUL that hides the text.
int TCommPort::DropLineFeeds(char* fresh, int count) {
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if (fresh[i] != kLF && fresh[i] != '\0') fresh[kept++] = fresh[i];
  return kept;
}

int TCommPort::SkipRestOfLine(char* fresh, int count) {
  char* cr = static_cast<char*>(std::memchr(fresh, kCR, static_cast<size_t>(count)));
  if (!cr) return 0;
  SkipToLineEnd = false;
  // The CR ends the lost line; what follows it is kept.
  int rest = static_cast<int>(fresh + count - (cr + 1));
  std::memmove(fresh, cr + 1, static_cast<size_t>(rest));
  return rest;
}

void TCommPort::DropPartialLine() {
  // Back to the last CR, the only line end: the bytes after it are the head of the line
  // the gap cut, which must not be glued to the bytes after the gap.
  uint16 keep = RxCount;
  while (keep > 0 && RxBuffer[keep - 1] != kCR) --keep;
  RxCount = keep;
  SkipToLineEnd = false;
}

int TCommPort::Reopen() {
  if (!Lost || BufferSize == 0) return 0;
  const TCommDef def(Port, Speed);
  int16 id = OpenComm(def.Name, kQueueSize, kQueueSize);
  if (id < 0) return 0;
  TDCB dcb;
  if (BuildCommDCB(def.Def, &dcb) != 0 || SetCommState(&dcb) != 0) {
    CloseComm(id);
    return 0;
  }
  DeviceId = id;
  Dcb = dcb;
  RxCount = 0;
  SkipToLineEnd = false;
  LineBuffer[0] = 0;
  Lost = false;
  return 1;
}

int TCommPort::WriteString(const char* text) {
  if (!text || !*text) return 0;
  size_t len = std::strlen(text);
  if (len > static_cast<size_t>(INT_MAX)) len = INT_MAX;
  return WriteComm(DeviceId, text, static_cast<int>(len));
}

int TCommPort::TransmitChar(char c) {
  GetCommError(DeviceId, nullptr);
  return TransmitCommChar(DeviceId, c);
}

int TCommPort::EnableNotification(int16 rxThreshold, int16 txThreshold) {
  HWND hwnd = OwnerWindow ? OwnerWindow->Handle : 0;
  if (EnableCommNotification(DeviceId, hwnd, rxThreshold, txThreshold)) return 1;
  Report(TCommProblem::NotifyFailed);
  return 0;
}
