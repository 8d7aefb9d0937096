// SPDX-License-Identifier: GPL-3.0-or-later
// "localhost" is the loopback, answered at once, with or without /etc/hosts.
#include "platform/posix/name_lookup.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <memory>

#include "tests/support/files.h"

namespace {

// Checks which names are answered as loopback without asking a resolver. Text turns each address
// into "address port", reading the port back from network order, so one comparison covers family,
// address, port and order.
std::string Text(const TLookedUpAddress& a) {
  char buf[INET6_ADDRSTRLEN] = {};
  uint16_t port = 0;
  if (a.Family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a.Addr);
    inet_ntop(AF_INET, &v4->sin_addr, buf, sizeof buf);
    port = ntohs(v4->sin_port);
  } else {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a.Addr);
    inet_ntop(AF_INET6, &v6->sin6_addr, buf, sizeof buf);
    port = ntohs(v6->sin6_port);
  }
  return std::string(buf) + " " + std::to_string(port);
}

TEST(NameLookup, LocalhostIsTheLoopbackAnsweredAtOnceWithoutAResolver) {
  // Something earlier in the process may have loaded the library already, so its absence is
  // checked afterwards only if it was absent here.
  const bool resolverBefore = Mapped("libcares");
  for (const char* name : {"localhost", "LocalHost.", "broker.localhost"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> got;
    bool answered = false;
    LookUpHost(name, 1883, [&](const std::vector<TLookedUpAddress>& addresses) {
      answered = true;
      for (const TLookedUpAddress& a : addresses) got.push_back(Text(a));
    });
    EXPECT_TRUE(answered);
    // IPv4 comes first; the order is part of what is compared.
    EXPECT_EQ(got, (std::vector<std::string>{"127.0.0.1 1883", "::1 1883"}));
  }
  if (!resolverBefore) {
    EXPECT_FALSE(Mapped("libcares"));
  }
  // A name that only ends in the letters is asked of the resolver, not taken for the loopback.
  auto answeredAtOnce = std::make_shared<bool>(false);
  // The callback may run after this test has returned, so it shares ownership of the flag instead
  // of referring to a local.
  LookUpHost("notlocalhost.invalid", 1883, [flag = answeredAtOnce](const std::vector<TLookedUpAddress>& addresses) {
    *flag = !addresses.empty();
  });
  // An empty answer also leaves the flag false; only addresses delivered during the call would
  // fail this.
  EXPECT_FALSE(*answeredAtOnce);
}

}  // namespace
