// SPDX-License-Identifier: GPL-3.0-or-later
// The serial communications driver. COMn maps to the device in the environment
// variable SKELVANE_COMn, or to /dev/ttyS(n-1) when it is unset.
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

constexpr uint16 CE_RXOVER = 0x0001;   // the driver's receive queue overflowed
constexpr uint16 CE_OVERRUN = 0x0002;  // the device lost bytes
constexpr uint16 CE_RXPARITY = 0x0004;
constexpr uint16 CE_FRAME = 0x0008;

constexpr uint16 CN_RECEIVE = 0x0001;  // notification bit: the receive threshold is reached

// The size of each of a device's two queues, receive and transmit, in bytes; what the
// program asks for, and what an open with a size of 0 gets.
constexpr uint16 CommQueueBytes = 8192;

constexpr int16 IE_OPEN = -2;     // cannot be opened (absent, not a terminal, held elsewhere)
constexpr int16 IE_NOPEN = -3;    // not open
constexpr int16 IE_MEMORY = -4;
constexpr int16 IE_DEFAULT = -5;  // bad device-control string

struct TDCB {
  int16 Id = -1;  // device the block belongs to
  uint32 BaudRate = 0;
  uint8 ByteSize = 8;
  uint8 Parity = 0;    // 0 none, 1 odd, 2 even
  uint8 StopBits = 0;  // 0 one, 2 two
};

struct TComStat {
  uint16 InQueue = 0;
  uint16 OutQueue = 0;
};

// Opens "COMn"; returns a device id >= 0, or a negative IE_ code.
int16 OpenComm(const char* name, uint16 rxQueueSize, uint16 txQueueSize);
// Fills the block from a string such as "COM2:2400,n,8,1"; 0 on success, negative when refused.
int BuildCommDCB(const char* def, TDCB* dcb);
// Applies speed and framing to the device named by dcb->Id; 0 on success.
int SetCommState(const TDCB* dcb);
// The speeds in bits per second that SetCommState can apply, slowest first.
std::vector<uint32> CommSpeeds();
// Returns and clears the error bits; fills the queue counts when stat is given.
int GetCommError(int16 id, TComStat* stat);
// queue 0: transmit queue, 1: receive queue. 0 on success.
int FlushComm(int16 id, int queue);
// Copies at most size waiting bytes without waiting; their number, or negative on error.
// A hangup (the device gone) is reported once this way, and a window that asked for
// notifications gets one notification for it, whatever its threshold.
int ReadComm(int16 id, void* buf, int size);
// Queues bytes for output, all of them or none when the transmit queue has no room for
// all; the number accepted, or negative on error.
int WriteComm(int16 id, const void* buf, int size);
// Sends one byte ahead of the bytes queued for output; 0 on success.
int TransmitCommChar(int16 id, char c);
// Posts EvCommNotify(id, CN_RECEIVE) to the window once at least rxThreshold bytes are
// waiting; txThreshold -1 asks for no transmit notifications. true on success.
bool EnableCommNotification(int16 id, HWND hwnd, int16 rxThreshold, int16 txThreshold);
// 0 on success.
int CloseComm(int16 id);
// The device COMn maps to ("/dev/ttyUSB0"), for messages that must name it to the
// operator; empty for a port number outside 1..9.
std::string CommDevicePath(uint16 port);
