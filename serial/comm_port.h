// SPDX-License-Identifier: GPL-3.0-or-later
// One open serial port handing out complete CR-terminated lines.
#pragma once
#include "platform/comm.h"
#include "platform/types.h"
#include "serial/comm_problem.h"

class TWindow;

class TCommPort {
public:
  // Opens COM<port> at speed bits per second, 8N1, with line buffers of bufferSize
  // bytes. Failures are told to problems (when given) and leave a channel that yields
  // no lines. owner receives the device's notifications.
  TCommPort(uint16 bufferSize, uint16 port, uint32 speed, TWindow* owner, TCommProblemSink* problems);
  ~TCommPort();
  TCommPort(const TCommPort&) = delete;
  TCommPort& operator=(const TCommPort&) = delete;

  // 1 when a complete line is ready in LineBuffer; hands out at most one per call.
  int ReadLine();
  // For a device that speaks in frames, not lines: moves at most size waiting bytes
  // into buf, without looking at them; their number. A hangup is handled as ReadLine
  // handles it.
  int ReadBytes(char* buf, int size);
  // The last line, valid after ReadLine returned 1 and until the next ReadLine.
  const char* GetLine() const { return LineBuffer ? LineBuffer : ""; }
  // Writes the text without its NUL; the bytes accepted, 0 for a null or empty text.
  int WriteString(const char* text);
  // Sends one byte ahead of the queued output.
  int TransmitChar(char c);
  // Asks for notification messages to OwnerWindow once rxThreshold bytes wait.
  int EnableNotification(int16 rxThreshold, int16 txThreshold);
  // After a loss: opens the same COM port again at the same speed, quietly (the device
  // may simply not be back yet). 1 when the channel works again, with no bytes held.
  int Reopen();

  char* RxBuffer = nullptr;  // owned; bytes not yet given out as a line
  uint16 RxCount = 0;
  uint16 BufferSize = 0;  // 0 while the channel has no buffers
  int16 DeviceId = -1;    // negative when no device is open
  TDCB Dcb;
  char* LineBuffer = nullptr;  // owned; the last complete line, NUL-terminated
  TWindow* OwnerWindow = nullptr;     // not owned; for the device's notifications only
  TCommProblemSink* Problems = nullptr;  // not owned; may be null
  // The line hung up (an adapter unplugged): the device has been closed, the buffers
  // are kept for Reopen.
  bool Lost = false;
  // Lines lost since the port was opened: overlong ones, and those a driver overflow cut.
  uint32 LinesDropped = 0;
  // The rest of an overlong line is still to be skipped, up to its CR.
  bool SkippingLine() const { return SkipToLineEnd; }

private:
  void Report(TCommProblem problem);
  // The line has hung up: the device is let go, the port is lost.
  void HangUp();
  // Removes the LFs from fresh bytes; returns how many bytes remain.
  int DropLineFeeds(char* fresh, int count);
  // Drops fresh bytes up to and including the first CR; returns how many remain.
  int SkipRestOfLine(char* fresh, int count);
  // Keeps only the complete lines held, dropping the bytes after the last line end.
  void DropPartialLine();
  bool SkipToLineEnd = false;  // the rest of an overlong line is still arriving
  uint16 Port = 0;             // the COM port number and speed it was opened with
  uint32 Speed = 0;
};
