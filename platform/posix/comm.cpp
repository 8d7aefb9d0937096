// SPDX-License-Identifier: GPL-3.0-or-later
// The serial driver calls: a table of open devices indexed by their id (COM1 is 0).
// Everything runs on the one user-interface thread; the backend's loop delivers
// readiness and the posted notifications.
#include "platform/comm.h"

#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/eventloop.h"
#include "platform/posix/comm_device.h"

namespace {

std::array<TCommDevicePtr, kMaxComPorts>& Devices() {
  static std::array<TCommDevicePtr, kMaxComPorts> devices;
  return devices;
}

TCommDevicePtr Find(int16 id) {
  if (id < 0 || id >= kMaxComPorts) return nullptr;
  return Devices()[static_cast<size_t>(id)];
}

// Brings the device up to date: watches (the loop may have been installed after the
// open), and without a loop reception and transmission happen on our own calls.
void Service(const TCommDevicePtr& dev) {
  if (GetEventLoop()) {
    UpdateWatches(dev);
  } else {
    FlushOutput(*dev);
  }
}

// The kind of a terminal device: its major number, the pseudo-terminals' several as one.
unsigned DeviceKind(uint64_t device) {
  constexpr unsigned FirstPtyMajor = 136, LastPtyMajor = 143;
  const unsigned kind = major(static_cast<dev_t>(device));
  return kind >= FirstPtyMajor && kind <= LastPtyMajor ? FirstPtyMajor : kind;
}

// A path reopened onto another device than it had may be an adapter back under another
// number, or a TNC program started again; but one of another kind (a pseudo-terminal
// where a USB adapter was, the terminal multiplexer where a pseudo-terminal was) is no
// longer the device it named, and is refused, e.g.
//   skelvane: COM2 (/tmp/kisstnc): is another kind of device than before (5:2, was 136:5); it is not used
bool Suspicious(int port, const TCommDevice& dev, std::string& why) {
  struct TLast {
    std::string Path;
    uint64_t Device = 0;
  };
  static std::array<TLast, kMaxComPorts> last;
  TLast& before = last[static_cast<size_t>(port - 1)];
  const auto name = [](uint64_t d) {
    return std::to_string(major(static_cast<dev_t>(d))) + ":" + std::to_string(minor(static_cast<dev_t>(d)));
  };
  if (before.Path == dev.Path && before.Device != 0 && DeviceKind(before.Device) != DeviceKind(dev.DeviceNumber)) {
    why = "is another kind of device than before (" + name(dev.DeviceNumber) + ", was " + name(before.Device) +
          "); it is not used";
    return true;
  }
  before = {dev.Path, dev.DeviceNumber};
  return false;
}

}  // namespace

int16 OpenComm(const char* name, uint16 rxQueueSize, uint16 txQueueSize) {
  int port = ComPortNumber(name);
  if (port == 0 || (name && name[4] != 0)) return IE_OPEN;
  auto& slot = Devices()[static_cast<size_t>(port - 1)];
  if (slot) return IE_OPEN;  // one owner per port, as on the original platform
  // A queue size of 0 asks for the driver's usual size.
  std::string path = ComDevicePath(port);
  std::string why;
  TCommDevicePtr dev = OpenDevice(path, rxQueueSize ? rxQueueSize : CommQueueBytes,
                                  txQueueSize ? txQueueSize : CommQueueBytes, why);
  if (!dev) {
    ReportPortProblem(port, path, why);
    return IE_OPEN;
  }
  if (Suspicious(port, *dev, why)) {
    CloseDevice(*dev);
    ReportPortProblem(port, path, why);
    return IE_OPEN;
  }
  dev->Id = static_cast<int16>(port - 1);
  slot = dev;
  Service(dev);
  return dev->Id;
}

int BuildCommDCB(const char* def, TDCB* dcb) {
  if (!def || !dcb) return IE_DEFAULT;
  return ParseCommDef(def, *dcb) ? 0 : IE_DEFAULT;
}

int SetCommState(const TDCB* dcb) {
  if (!dcb) return IE_DEFAULT;
  TCommDevicePtr dev = Find(dcb->Id);
  if (!dev) return IE_NOPEN;
  std::string why;
  int result = ApplySettings(*dev, *dcb, why);
  // Only a port that took its settings is fully working again; until then a cause
  // is not told twice, however often the supervisor reopens the port.
  if (result == 0) {
    ClearPortProblem(dev->Id + 1);
  } else {
    ReportPortProblem(dev->Id + 1, dev->Path, why);
  }
  return result;
}

int GetCommError(int16 id, TComStat* stat) {
  TCommDevicePtr dev = Find(id);
  if (!dev) return IE_NOPEN;
  // Look at the device now, so that an overflow shows even when no loop pumps.
  if (DrainForRead(*dev) || dev->HungUp) MaybeNotify(dev);
  CollectLineErrors(*dev);
  Service(dev);
  int bits = dev->Errors;
  dev->Errors = 0;
  if (stat) {
    stat->InQueue = static_cast<uint16>(dev->Rx.Size());
    stat->OutQueue = static_cast<uint16>(dev->Tx.Size());
  }
  return bits;
}

int FlushComm(int16 id, int queue) {
  TCommDevicePtr dev = Find(id);
  if (!dev) return IE_NOPEN;
  if (queue == 1) {
    dev->RxTaken = dev->RxQueued;
    dev->RxGaps.clear();
    dev->Rx.Clear();
    DiscardDeviceQueue(*dev, true);
  } else if (queue == 0) {
    dev->Tx.Clear();
    dev->PriorityPending = false;
    DiscardDeviceQueue(*dev, false);
    Service(dev);
  } else {
    return IE_DEFAULT;
  }
  return 0;
}

int ReadComm(int16 id, void* buf, int size) {
  TCommDevicePtr dev = Find(id);
  if (!dev) return IE_NOPEN;
  // Drain first: with no loop pumping, this is the only reception there is.
  if (DrainForRead(*dev) || dev->HungUp) MaybeNotify(dev);
  if (dev->HungUp && dev->Rx.Empty()) {
    // Reported once; afterwards the line just stays silent.
    if (!dev->ReadFailPending) return 0;
    dev->ReadFailPending = false;
    return kCommFailed;
  }
  Service(dev);
  if (!buf || size <= 0) return 0;
  // Never across a gap: the bytes on either side of it do not belong together.
  size_t want = std::min(static_cast<size_t>(size), dev->NoticeLeft);
  if (!dev->RxGaps.empty()) want = std::min<uint64_t>(want, dev->RxGaps.front() - dev->RxTaken);
  size_t got = dev->Rx.PopInto(static_cast<uint8*>(buf), want);
  dev->RxTaken += got;
  if (dev->NoticeLeft != NoNoticeBudget) dev->NoticeLeft -= got;
  if (!dev->RxGaps.empty() && dev->RxTaken == dev->RxGaps.front()) {
    dev->RxGaps.pop_front();
    dev->Errors |= CE_RXOVER;
  }
  return static_cast<int>(got);
}

int WriteComm(int16 id, const void* buf, int size) {
  TCommDevicePtr dev = Find(id);
  if (!dev) return IE_NOPEN;
  if (dev->HungUp) return kCommFailed;
  if (!buf || size <= 0) return 0;
  size_t used = dev->Tx.Size() - (dev->PriorityPending ? 1 : 0);
  size_t room = dev->TxLimit > used ? dev->TxLimit - used : 0;
  // All or nothing: a part of a frame or a command would go out as something else.
  if (room < static_cast<size_t>(size)) return 0;
  size_t n = dev->Tx.PushBack(static_cast<const uint8*>(buf), static_cast<size_t>(size));
  FlushOutput(*dev);
  Service(dev);
  if (dev->HungUp) return kCommFailed;
  return static_cast<int>(n);
}

int TransmitCommChar(int16 id, char c) {
  TCommDevicePtr dev = Find(id);
  if (!dev) return IE_NOPEN;
  // One priority byte at a time: the previous one has not gone out yet.
  if (dev->HungUp || dev->PriorityPending) return kCommFailed;
  if (!dev->Tx.PushFront(static_cast<uint8>(c))) return kCommFailed;
  dev->PriorityPending = true;
  FlushOutput(*dev);
  Service(dev);
  return dev->HungUp ? kCommFailed : 0;
}

// Transmit notifications are never posted (there is no bit for them); the
// threshold is accepted and ignored.
bool EnableCommNotification(int16 id, HWND hwnd, int16 rxThreshold, int16 txThreshold) {
  (void)txThreshold;
  TCommDevicePtr dev = Find(id);
  if (!dev || !GetEventLoop()) return false;
  dev->NotifyWindow = hwnd;
  dev->RxThreshold = rxThreshold;
  Service(dev);
  MaybeNotify(dev);
  return true;
}

int CloseComm(int16 id) {
  TCommDevicePtr dev = Find(id);
  if (!dev) return IE_NOPEN;
  CloseDevice(*dev);
  Devices()[static_cast<size_t>(id)].reset();
  return 0;
}

std::string CommDevicePath(uint16 port) {
  if (port < 1 || port > kMaxComPorts) return "";
  return ComDevicePath(port);
}
