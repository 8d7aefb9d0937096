// SPDX-License-Identifier: GPL-3.0-or-later
// The serial driver's inside: one open device with its queues, error bits and
// notification state, and the operations the public calls are built from.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <deque>
#include <limits>
#include <memory>
#include <string>

#include "platform/comm.h"
#include "platform/posix/comm_queue.h"
#include "platform/types.h"

// A device call failed (for example the line has hung up).
constexpr int kCommFailed = -1;
// Device ids are the port index, COM1 is 0, as on the original platform.
constexpr int kMaxComPorts = 9;
// The most bytes one readiness callback reads, so that a device that never pauses
// cannot keep the loop from its other work; the level-triggered loop calls again.
constexpr size_t CommDrainPerCall = 256 * 1024;
// The most bytes the handler of one notification takes, a queue's worth: a line that
// floods as fast as it is read would otherwise keep the handler reading for as long as
// the flood lasts. What still waits is announced again once the loop has had its turn.
constexpr size_t CommBytesPerNotice = CommQueueBytes;
constexpr size_t NoNoticeBudget = std::numeric_limits<size_t>::max();  // no handler runs

struct TFrameCounts {
  int Frame = 0;
  int Parity = 0;
  int Overrun = 0;
};

struct TCommDevice {
  TCommDevice(size_t rxSize, size_t txSize) : Rx(rxSize), Tx(txSize + 1) {}

  // Takes bytes that arrived from the line into the receive queue; what does not fit
  // is dropped and leaves a gap where it was. Returns how many were taken.
  size_t Receive(const uint8* data, size_t n) {
    size_t taken = Rx.PushBack(data, n);
    RxQueued += taken;
    if (taken < n && (RxGaps.empty() || RxGaps.back() != RxQueued)) RxGaps.push_back(RxQueued);
    return taken;
  }

  int16 Id = -1;
  int Fd = -1;
  std::string Path;
  uint64_t DeviceNumber = 0;  // st_rdev of the device opened
  TByteQueue Rx;
  // One spare slot for the priority byte, so it can jump a full queue.
  TByteQueue Tx;
  size_t TxLimit = 0;          // what WriteComm may fill the transmit queue to
  bool PriorityPending = false;  // a TransmitCommChar byte still waits at the front
  uint16 Errors = 0;             // latched CE_ bits
  // Bytes that did not fit the full receive queue were dropped. The bytes before such
  // a gap are whole and are read first; the overflow bit is latched only once the reader
  // has reached the gap, so that the owner knows where its line was cut. Positions count
  // the bytes ever queued.
  std::deque<uint64_t> RxGaps;
  uint64_t RxQueued = 0;  // bytes ever put into Rx
  uint64_t RxTaken = 0;   // bytes ever taken out of Rx
  bool Closed = false;
  bool HungUp = false;
  bool ReadFailPending = false;  // ReadComm has yet to report the hangup
  bool HangupAnnounced = false;  // the one notification of a hangup has been posted
  bool WatchingRead = false;
  bool WatchingWrite = false;
  bool HasCounts = false;  // the device answers TIOCGICOUNT
  TFrameCounts Counts;     // the counts at the last GetCommError
  HWND NotifyWindow = 0;
  int16 RxThreshold = -1;
  bool NotifyPending = false;
  // While a notification's handler runs, the bytes it may still take; NoNoticeBudget
  // outside one.
  size_t NoticeLeft = NoNoticeBudget;
};

using TCommDevicePtr = std::shared_ptr<TCommDevice>;

// --- names (comm_map.cpp) ---
// The port number 1..9 of "COMn", or 0 when the name is no COM port.
int ComPortNumber(const char* name);
// The device path of COMn: $SKELVANE_COMn, else /dev/ttyS(n-1).
std::string ComDevicePath(int port);

// --- device-control strings (comm_dcb.cpp) ---
// Parses "COM2:2400,n,8,1"; false when refused, and dcb is left alone.
bool ParseCommDef(const char* def, TDCB& dcb);

// --- the device (comm_device.cpp) ---
// Opens the path exclusively; null when it is absent or cannot be used, and then why
// holds the reason, or nothing when the path is simply not there.
TCommDevicePtr OpenDevice(const std::string& path, size_t rxSize, size_t txSize, std::string& why);
void CloseDevice(TCommDevice& dev);
// 0 on success, a negative code otherwise; why then tells a failure of the device.
int ApplySettings(TCommDevice& dev, const TDCB& dcb, std::string& why);
// Moves what the device has into the receive queue, at most most bytes read from the
// device, without waiting. Returns true when bytes were added.
bool DrainInput(TCommDevice& dev, size_t most = CommDrainPerCall);
// Tops the receive queue up before a read of its owner: with the loop serving the device,
// by no more than fits (the readiness callback is what receives a flood) and than a
// notification's handler may still take; without a loop, as the reception there is.
bool DrainForRead(TCommDevice& dev);
// Writes as much of the transmit queue as the device takes, without waiting.
void FlushOutput(TCommDevice& dev);
// Starts or stops watching the descriptor to match the device's state.
void UpdateWatches(const TCommDevicePtr& dev);
// Latches framing, parity and overrun bits from the device's counters.
void CollectLineErrors(TCommDevice& dev);
// Discards the kernel's input or output queue.
void DiscardDeviceQueue(TCommDevice& dev, bool input);
// Posts a notification when the receive queue has reached its threshold.
void MaybeNotify(const TCommDevicePtr& dev);

// --- sessions (comm_session.cpp) ---
// A process of the session whose controlling terminal the open terminal fd is (a
// login on it), 0 when it is no session's.
long SessionOnTerminal(int fd);
// Whether process pid ("1234") has the terminal ours open (the same device node).
bool ProcessHoldsTerminal(const char* pid, const struct stat& ours);

// --- telling the operator (comm_report.cpp) ---
// The reason an open failed with errno err, for the operator; empty when the path is
// simply not there (an absent port is normal and is not told).
std::string OpenFailureReason(int err, const std::string& path);
// Writes "skelvane: COMn (path): why" to standard error, once per port and reason.
void ReportPortProblem(int port, const std::string& path, const std::string& why);
// The port is usable again: its next problem is told afresh.
void ClearPortProblem(int port);
