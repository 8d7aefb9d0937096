// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for platform/posix/comm_device.cpp: the driver's calls (comm.cpp) run
// unchanged over devices in memory. Every function comm_device.cpp defines is
// defined here, so the linker never takes the real one from the library.
#include "tests/fuzz/support/fake_serial.h"

#include <array>
#include <cstdlib>
#include <string>

#include "platform/posix/comm_device.h"

namespace {
constexpr char kPathPrefix[] = "fuzz:";

struct TPort {
  bool Present = false;
  TCommDevice* Open = nullptr;  // not owned; the driver's table owns it
  std::string Written;
};

std::array<TPort, kMaxComPorts + 1>& Ports() {
  static std::array<TPort, kMaxComPorts + 1> ports;  // index 1..9
  return ports;
}
size_t gRxQueueSize = 0;

int PortOfPath(const std::string& path) {
  if (path.rfind(kPathPrefix, 0) != 0) return 0;
  int n = std::atoi(path.c_str() + sizeof kPathPrefix - 1);
  return n >= 1 && n <= kMaxComPorts ? n : 0;
}

// Each COMn is mapped once to its in-memory device name.
struct TMapping {
  TMapping() {
    for (int n = 1; n <= kMaxComPorts; ++n) {
      std::string var = "SKELVANE_COM" + std::to_string(n);
      std::string path = kPathPrefix + std::to_string(n);
      setenv(var.c_str(), path.c_str(), 1);
    }
  }
};
}  // namespace

namespace fakeserial {

void Reset() {
  static TMapping mapping;
  (void)mapping;
  for (TPort& p : Ports()) {
    p.Present = false;
    p.Written.clear();
  }
  gRxQueueSize = 0;
}

void SetPresent(int port) { Ports()[static_cast<size_t>(port)].Present = true; }
void SetRxQueueSize(size_t size) { gRxQueueSize = size; }

size_t Arrive(int port, std::string_view bytes) {
  TCommDevice* dev = Ports()[static_cast<size_t>(port)].Open;
  if (!dev) return 0;
  return dev->Receive(reinterpret_cast<const uint8*>(bytes.data()), bytes.size());
}

void RaiseLineError(int port, uint16 bits) {
  if (TCommDevice* dev = Ports()[static_cast<size_t>(port)].Open) dev->Errors |= bits;
}

size_t Waiting(int port) {
  TCommDevice* dev = Ports()[static_cast<size_t>(port)].Open;
  return dev ? dev->Rx.Size() : 0;
}

const std::string& Written(int port) { return Ports()[static_cast<size_t>(port)].Written; }
bool IsOpen(int port) { return Ports()[static_cast<size_t>(port)].Open != nullptr; }

}  // namespace fakeserial

TCommDevicePtr OpenDevice(const std::string& path, size_t rxSize, size_t txSize, std::string& why) {
  why.clear();
  const int port = PortOfPath(path);
  TPort* p = port ? &Ports()[static_cast<size_t>(port)] : nullptr;
  if (!p || !p->Present || p->Open) return nullptr;
  auto dev = std::make_shared<TCommDevice>(gRxQueueSize ? gRxQueueSize : rxSize, txSize);
  dev->Path = path;
  dev->TxLimit = txSize;
  p->Open = dev.get();
  return dev;
}

void CloseDevice(TCommDevice& dev) {
  if (dev.Closed) return;
  if (int port = PortOfPath(dev.Path)) Ports()[static_cast<size_t>(port)].Open = nullptr;
  dev.Closed = true;
}

int ApplySettings(TCommDevice& dev, const TDCB& dcb, std::string& why) {
  (void)dev;
  why.clear();
  if (dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > 2) return IE_DEFAULT;
  return 0;
}

// Bytes are taken in as they arrive (fakeserial::Arrive): nothing waits on a line.
bool DrainInput(TCommDevice&, size_t) { return false; }
bool DrainForRead(TCommDevice&) { return false; }

void FlushOutput(TCommDevice& dev) {
  if (dev.Closed) return;
  const int port = PortOfPath(dev.Path);
  while (!dev.Tx.Empty()) {
    const uint8* data = nullptr;
    size_t len = dev.Tx.Peek(data);
    if (port) Ports()[static_cast<size_t>(port)].Written.append(reinterpret_cast<const char*>(data), len);
    dev.Tx.Pop(len);
  }
  dev.PriorityPending = false;
}

void UpdateWatches(const TCommDevicePtr&) {}
void CollectLineErrors(TCommDevice&) {}
void DiscardDeviceQueue(TCommDevice&, bool) {}
void MaybeNotify(const TCommDevicePtr&) {}
