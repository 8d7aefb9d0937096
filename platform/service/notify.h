// SPDX-License-Identifier: GPL-3.0-or-later
// The service manager's notifications, spoken directly: its notify protocol is one
// datagram per message to the socket named in $NOTIFY_SOCKET, so no library is needed.
#pragma once
#include <cstdint>

namespace service {

// Sends one notification, e.g. "WATCHDOG=1" (several as "NAME=value" lines). The
// datagram goes to the AF_UNIX socket named in $NOTIFY_SOCKET, a leading '@' naming
// one in the abstract namespace. False when it is unset or the send failed.
bool Notify(const char* message);

// The watchdog period the service manager expects a "WATCHDOG=1" within, in
// microseconds, from $WATCHDOG_USEC (for this process only when $WATCHDOG_PID names
// it); 0 without a watchdog.
std::uint64_t WatchdogUsec();

}  // namespace service
