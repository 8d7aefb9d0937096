// SPDX-License-Identifier: GPL-3.0-or-later
// The line to a KISS TNC: a COM port, or a TCP connection to a TNC on the network. Both
// carry bytes, not lines, and both are watched for their loss and return by the port
// watch, which tells it on standard error and in the status line.
#pragma once
#include <memory>
#include <vector>

#include "platform/types.h"

class TComPorts;
class TPortWatch;
struct TTncChoice;

class TKissWire {
public:
  virtual ~TKissWire() = default;
  // The first attempt to reach the TNC.
  virtual void Open() = 0;
  // Moves at most size bytes the TNC sent into buf; their number.
  virtual int Read(uint8* buf, int size) = 0;
  // True while the TNC can be sent to.
  virtual bool Up() = 0;
  virtual void Write(const std::vector<uint8>& bytes) = 0;
  // At the end of every tick; true on the tick the TNC can be reached again.
  virtual bool Watch(TPortWatch& watch) = 0;
  // The COM port index, -1 for a TNC on the network.
  virtual int16 Port() const = 0;
};

// The wire the choice names; null when it names none.
std::unique_ptr<TKissWire> MakeKissWire(const TTncChoice& choice, TComPorts& ports);
