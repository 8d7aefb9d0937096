// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/name_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/eventloop.h"
#include "platform/posix/cares_library.h"

namespace {

// A DNS server that does not answer costs a lookup this long per try, doubled at each
// try, so the name fails after about six seconds and the link says so, instead of
// waiting for the library's default of more than a minute.
constexpr int LookupTryMs = 2000;
constexpr int LookupTries = 2;
constexpr long NsPerUs = 1000;

TLookedUpAddress AddressOf(int family, int sockType, int protocol, const sockaddr* addr, size_t len) {
  TLookedUpAddress a;
  a.Family = family;
  a.SockType = sockType;
  a.Protocol = protocol;
  std::memcpy(&a.Addr, addr, len);
  a.Len = static_cast<socklen_t>(len);
  return a;
}

// A plain IPv4 or IPv6 literal ("127.0.0.1", "2001:db8::1"). inet_pton, not getaddrinfo:
// the pages of the latter's code (it reads /etc/gai.conf, asks the kernel for the
// interfaces) stay resident, some 64 kB more for a station with a numeric server.
bool PlainLiteral(const std::string& host, uint16 port, std::vector<TLookedUpAddress>& out) {
  sockaddr_in v4{};
  sockaddr_in6 v6{};
  if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    out.push_back(AddressOf(AF_INET, SOCK_STREAM, IPPROTO_TCP, reinterpret_cast<const sockaddr*>(&v4), sizeof v4));
    return true;
  }
  if (inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    out.push_back(AddressOf(AF_INET6, SOCK_STREAM, IPPROTO_TCP, reinterpret_cast<const sockaddr*>(&v6), sizeof v6));
    return true;
  }
  return false;
}

// "localhost" and the names under it are the loopback, always (RFC 6761, 6.3): a root
// without /etc/hosts (a container, a minimal install) still finds a broker or a TNC
// there, and no resolver is loaded for it. IPv4 first, as /etc/hosts has them.
bool LocalhostName(std::string host, uint16 port, std::vector<TLookedUpAddress>& out) {
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!host.empty() && host.back() == '.') host.pop_back();
  constexpr std::string_view Localhost = "localhost";
  const bool local = host == Localhost ||
                     (host.size() > Localhost.size() && host.ends_with(Localhost) &&
                      host[host.size() - Localhost.size() - 1] == '.');
  if (!local) return false;
  PlainLiteral("127.0.0.1", port, out);
  PlainLiteral("::1", port, out);
  return true;
}

// A numeric address needs no server, and the system's own parser takes it without
// waiting (c-ares would queue it as a lookup); getaddrinfo is left for the literals
// inet_pton does not take, such as an IPv6 one with a scope ("fe80::1%eth0").
bool NumericAddress(const std::string& host, uint16 port, std::vector<TLookedUpAddress>& out) {
  if (PlainLiteral(host, port, out)) return true;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return false;
  for (const addrinfo* ai = found; ai; ai = ai->ai_next)
    if (ai->ai_addrlen <= sizeof(sockaddr_storage))
      out.push_back(AddressOf(ai->ai_family, ai->ai_socktype, ai->ai_protocol, ai->ai_addr, ai->ai_addrlen));
  freeaddrinfo(found);
  return true;
}

struct TSocketWatch {
  int Fd;
  int Events;  // EV_READ and EV_WRITE as c-ares wants them
};

class TLookups {
public:
  static TLookups& Get() {
    static TLookups lookups;  // lives as long as the process, as the loop does
    return lookups;
  }

  void Start(const std::string& host, uint16 port, TLookedUp done) {
    if (std::vector<TLookedUpAddress> numeric;
        NumericAddress(host, port, numeric) || LocalhostName(host, port, numeric)) {
      done(numeric);
      return;
    }
    if (!Open()) {
      done({});
      return;
    }
    ares_addrinfo_hints hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = ARES_AI_NUMERICSERV;
    Ares->GetAddrInfo(Channel, host.c_str(), std::to_string(port).c_str(), &hints, Answered,
                      new TLookedUp(std::move(done)));
    ArmTimer();
  }

  void Serve() {
    if (!Channel) return;
    // The sockets c-ares asked to have watched, as a loop would watch them.
    std::vector<pollfd> fds;
    for (const TSocketWatch& w : Sockets)
      fds.push_back({w.Fd, static_cast<short>(((w.Events & EV_READ) ? POLLIN : 0) | ((w.Events & EV_WRITE) ? POLLOUT : 0)), 0});
    if (!fds.empty() && poll(fds.data(), fds.size(), 0) > 0) {
      for (const pollfd& p : fds) {
        if (p.revents == 0) continue;
        Ares->ProcessFd(Channel, (p.revents & (POLLIN | POLLERR | POLLHUP)) ? p.fd : ARES_SOCKET_BAD,
                        (p.revents & POLLOUT) ? p.fd : ARES_SOCKET_BAD);
      }
    }
    Ares->ProcessFd(Channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);  // the timeouts that are due
    ArmTimer();
  }

private:
  bool Open() {
    if (Channel) return true;
    std::string why;
    if (!Ares && !(Ares = CaresLibrary(why))) {
      if (!Told) std::fprintf(stderr, "skelvane: host names cannot be looked up: %s\n", why.c_str());
      Told = true;
      return false;
    }
    if (Ares->LibraryInit(ARES_LIB_INIT_ALL) != ARES_SUCCESS) return false;
    ares_options options{};
    options.timeout = LookupTryMs;
    options.tries = LookupTries;
    options.sock_state_cb = SocketState;
    options.sock_state_cb_data = this;
    if (Ares->InitOptions(&Channel, &options, ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_SOCK_STATE_CB) !=
        ARES_SUCCESS) {
      Channel = nullptr;
      return false;
    }
    TimerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (TEventLoop* loop = GetEventLoop(); loop && TimerFd >= 0) {
      loop->WatchFd(TimerFd, EV_READ, [this] {
        uint64_t expirations = 0;
        (void)!read(TimerFd, &expirations, sizeof expirations);
        Serve();
      });
    }
    return true;
  }

  // The timer descriptor fires when c-ares next has a timeout to handle; disarmed while
  // no query waits.
  void ArmTimer() {
    if (TimerFd < 0) return;
    timeval tv{};
    itimerspec when{};
    if (const timeval* left = Ares->Timeout(Channel, nullptr, &tv)) {
      when.it_value.tv_sec = left->tv_sec;
      when.it_value.tv_nsec = left->tv_usec * NsPerUs;
      // Zero would disarm it: a timeout due now fires at once.
      if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
    }
    timerfd_settime(TimerFd, 0, &when, nullptr);
  }

  static void SocketState(void* data, ares_socket_t fd, int readable, int writable) {
    auto& self = *static_cast<TLookups*>(data);
    const int events = (readable ? EV_READ : 0) | (writable ? EV_WRITE : 0);
    auto it = std::find_if(self.Sockets.begin(), self.Sockets.end(), [&](const TSocketWatch& w) { return w.Fd == fd; });
    const int before = it == self.Sockets.end() ? 0 : it->Events;
    if (TEventLoop* loop = GetEventLoop()) {
      for (const int ev : {EV_READ, EV_WRITE}) {
        if ((events & ev) && !(before & ev)) {
          const bool write = ev == EV_WRITE;
          loop->WatchFd(fd, ev, [&self, fd, write] {
            self.Ares->ProcessFd(self.Channel, write ? ARES_SOCKET_BAD : fd, write ? fd : ARES_SOCKET_BAD);
            self.ArmTimer();
          });
        } else if (!(events & ev) && (before & ev)) {
          loop->UnwatchFd(fd, ev);
        }
      }
    }
    if (events == 0) {
      if (it != self.Sockets.end()) self.Sockets.erase(it);
    } else if (it == self.Sockets.end()) {
      self.Sockets.push_back({fd, events});
    } else {
      it->Events = events;
    }
  }

  static void Answered(void* arg, int status, int, ares_addrinfo* result) {
    const TCaresLibrary& ares = *Get().Ares;
    std::unique_ptr<TLookedUp> done(static_cast<TLookedUp*>(arg));
    std::vector<TLookedUpAddress> addresses;
    if (status == ARES_SUCCESS && result) {
      for (const ares_addrinfo_node* n = result->nodes; n; n = n->ai_next) {
        if (n->ai_addr && n->ai_addrlen <= sizeof(sockaddr_storage))
          addresses.push_back(AddressOf(n->ai_family, n->ai_socktype, n->ai_protocol, n->ai_addr, n->ai_addrlen));
      }
    }
    if (result) ares.FreeAddrInfo(result);
    (*done)(addresses);
  }

  const TCaresLibrary* Ares = nullptr;
  bool Told = false;  // that the library cannot be had
  ares_channel Channel = nullptr;
  int TimerFd = -1;
  std::vector<TSocketWatch> Sockets;
};

}  // namespace

void LookUpHost(const std::string& host, uint16 port, TLookedUp done) { TLookups::Get().Start(host, port, std::move(done)); }

void ServeLookups() { TLookups::Get().Serve(); }
