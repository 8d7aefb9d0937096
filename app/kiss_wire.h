// SPDX-License-Identifier: GPL-3.0-or-later
// The line to a KISS TNC: a COM port, or a TCP connection to a TNC on the network. Both
// carry bytes, not lines, and both are watched for their loss and return by the port
// watch, which tells it on standard error and in the status line.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "aprs/ax25_frame.h"
#include "platform/types.h"

class TComPorts;
class TPortWatch;
struct TTncChoice;

// Bytes handed to a TNC and not yet taken by it that still let a new frame go: two of
// the largest frames. A TNC that takes no more keeps at most this much waiting, and a
// report is built fresh once it takes bytes again rather than waiting in a queue.
constexpr size_t KissBacklogBytes = 2 * Ax25MaxFrameBytes;

enum class TWireState {
  Down,     // the TNC cannot be reached
  Stalled,  // reached, but it has not taken what it was given
  Ready,    // a whole frame can be handed over now
};

class TKissWire {
public:
  virtual ~TKissWire() = default;
  // The first attempt to reach the TNC.
  virtual void Open() = 0;
  // Moves at most size bytes the TNC sent into buf; their number.
  virtual int Read(uint8* buf, int size) = 0;
  virtual TWireState State() = 0;
  // Hands the frame over whole; false, with nothing of it sent, when it cannot be.
  virtual bool Write(const std::vector<uint8>& bytes) = 0;
  // At the end of every tick; true on the tick the TNC can be reached again.
  virtual bool Watch(TPortWatch& watch) = 0;
  // The COM port index, -1 for a TNC on the network.
  virtual int16 Port() const = 0;
  // As the lines on standard error name it: "COM2 (/dev/ttyUSB1)", "127.0.0.1:8001".
  virtual std::string Name() const = 0;
};

// The wire the choice names; null when it names none.
std::unique_ptr<TKissWire> MakeKissWire(const TTncChoice& choice, TComPorts& ports);
