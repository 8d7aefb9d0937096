// SPDX-License-Identifier: GPL-3.0-or-later
// Name lookup that never waits, for every network link (the KISS TNC over TCP, and the
// clients to come): c-ares asks the DNS servers of the system's configuration over
// sockets the backend's loop watches, its timeouts come from a timer descriptor the loop
// watches too, and the answer is handed over from there. A numeric address is answered
// at once, inside the call, and so are "localhost" and a name in /etc/hosts.
#pragma once
#include <sys/socket.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

struct TLookedUpAddress {
  int Family = 0, SockType = 0, Protocol = 0;
  sockaddr_storage Addr{};
  socklen_t Len = 0;
};

// The addresses of a host for a TCP port, in the resolver's order; none when the lookup
// failed.
using TLookedUp = std::function<void(const std::vector<TLookedUpAddress>& addresses)>;

// Starts looking host up (a name or an address) for a TCP port; done is called once.
void LookUpHost(const std::string& host, uint16 port, TLookedUp done);
// Moves the lookups on as far as they go now, without waiting: what the loop does for
// them as their sockets and timeouts come, for a caller that runs without a loop.
void ServeLookups();
