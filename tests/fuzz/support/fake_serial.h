// SPDX-License-Identifier: GPL-3.0-or-later
// The serial devices of the fuzz targets: the driver's own code (queues, gaps, error
// bits) over devices that live in memory. A target says which COM ports are present,
// puts bytes on a port's line and reads back what the program wrote to it. Nothing
// here opens a file or a device of the machine.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace fakeserial {

// No port present, every device closed from the driver's point of view; the receive
// queue of later opens gets its usual size.
void Reset();
// COMn (1..9) can be opened from now on.
void SetPresent(int port);
// The receive queue a device opened from now on gets, instead of the size asked for.
void SetRxQueueSize(size_t size);
// Bytes arriving on the line of COMn, taken into the open device's receive queue at
// once; what does not fit is dropped as a real overflow would drop it. Returns how
// many were taken (0 when the port is not open).
size_t Arrive(int port, std::string_view bytes);
// Line error bits (CE_FRAME, CE_RXPARITY, CE_OVERRUN) the device reports next.
void RaiseLineError(int port, uint16 bits);
// Bytes waiting in the driver's receive queue of COMn.
size_t Waiting(int port);
// Everything the program wrote to COMn since Reset, priority bytes included.
const std::string& Written(int port);
bool IsOpen(int port);

}  // namespace fakeserial
