// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/http_listen.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/tcp_client.h"
#include "platform/types.h"

namespace {
// As SplitHostPort, and port 0, which asks the system for a free port: only a
// listening side may ask that.
bool SplitListenAddress(const std::string& text, std::string& host, uint16& port) {
  if (text.size() > 2 && text.ends_with(":0")) {
    if (!SplitHostPort(text.substr(0, text.size() - 1) + "1", host, port)) return false;
    port = 0;
    return true;
  }
  return SplitHostPort(text, host, port);
}
}  // namespace

std::string CannotOpenPage(const std::string& address, const std::string& why) {
  return "Cannot open the web page at " + address + ": " + why;
}

int OpenHttpListenSocket(const std::string& address, int backlog, std::string& error) {
  std::string host;
  uint16 port = 0;
  if (!SplitListenAddress(address, host, port) || host.empty()) {
    error = CannotOpenPage(address, "give it as host:port, such as 127.0.0.1:8080");
    return -1;
  }
  // "::1:8080" may be the port 8080 of ::1 or the address ::1:8080 itself; the page's
  // address would print as neither. Only brackets say where the port starts.
  if (host.find(':') != std::string::npos && !address.starts_with('[')) {
    error = CannotOpenPage(address, "give an IPv6 address in brackets, such as [::1]:8080");
    return -1;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int gai = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (gai != 0) {
    error = CannotOpenPage(address, gai_strerror(gai));
    return -1;
  }
  // The first address that opens wins; the message names the first that did not.
  std::string why;
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    const int s = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (s < 0) {
      if (why.empty()) why = std::strerror(errno);
      continue;
    }
    const int one = 1;
    // A restarted program takes its port back while the old connections linger.
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(s, a->ai_addr, a->ai_addrlen) == 0 && listen(s, backlog) == 0) {
      fd = s;
      break;
    }
    if (why.empty()) why = std::strerror(errno);
    close(s);
  }
  freeaddrinfo(found);
  if (fd < 0) error = CannotOpenPage(address, why.empty() ? "no address" : why);
  return fd;
}

unsigned short ListenPort(int fd) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
  if (addr.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
  return 0;
}
