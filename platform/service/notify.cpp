// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/service/notify.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace service {

// Talks to the service manager through environment variables read anew at each call, keeping no
// state in between. A message leaves as one datagram on a socket opened and closed for it; the
// watchdog period is parsed from text. Absent or malformed settings give false or 0.
bool Notify(const char* message) {
  const char* path = std::getenv("NOTIFY_SOCKET");
  if (!path || (path[0] != '/' && path[0] != '@')) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const size_t len = std::strlen(path);
  if (len < 2 || len >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path, len);
  if (path[0] == '@') addr.sun_path[0] = '\0';  // abstract: the name's length, no terminator
  // A path counts its terminator, an abstract name must not, as each counted byte is part of it:
  // with sun_path at offset 2, "/run/n" gives 9 and "@n" gives 4.
  const auto addrLen = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + len + (path[0] == '/' ? 1 : 0));
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const size_t size = std::strlen(message);
  ssize_t sent;
  do {
    sent = sendto(fd, message, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&addr), addrLen);
  } while (sent < 0 && errno == EINTR);
  close(fd);
  return sent == static_cast<ssize_t>(size);
}

std::uint64_t WatchdogUsec() {
  const char* usec = std::getenv("WATCHDOG_USEC");
  if (!usec || !*usec) return 0;
  if (const char* pid = std::getenv("WATCHDOG_PID"); pid && *pid) {
    char* end = nullptr;
    const long long owner = std::strtoll(pid, &end, 10);
    if (*end != '\0' || owner != static_cast<long long>(getpid())) return 0;
  }
  char* end = nullptr;
  const unsigned long long value = std::strtoull(usec, &end, 10);
  // Trailing text voids the value: "30000000" is 30 seconds, "30s" gives 0.
  return *end == '\0' ? value : 0;
}

}  // namespace service
