// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tcp_client.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/eventloop.h"
#include "platform/posix/name_lookup.h"

namespace {
// Bytes a TNC may have sent that the program has not yet read; more is dropped, as a
// full serial queue drops it.
constexpr size_t TcpQueueBytes = 8192;
// Bytes taken from the socket in one serving: a peer that floods cannot hold the loop,
// which comes back for the rest at the next readiness.
constexpr size_t TcpBytesPerServe = 8 * TcpQueueBytes;
}  // namespace

struct TTcpClient::TImpl {
  // The addresses not yet tried in this attempt: "localhost" may give ::1 before
  // 127.0.0.1, and a TNC may listen on only one of them.
  std::vector<TLookedUpAddress> Untried;
  // The host is being looked up; its answer belongs to attempt Attempt only.
  bool LookingUp = false;
  uint64_t Attempt = 0;
  // Connects made: each begins at the next of the addresses, so that reconnects go
  // round them rather than back to one that just failed.
  size_t Rounds = 0;
  std::string Host;
  uint16 Port = 0;
  int Fd = -1;
  TTcpState State = TTcpState::Idle;
  std::vector<uint8> Rx;
  std::vector<uint8> Tx;
  bool WatchingRead = false;
  bool WatchingWrite = false;
  std::string Failure;

  // Ends the connection as failed, for the reason given by err (an errno; 0: closed by the peer).
  void Fail(int err) {
    Failure = err != 0 ? std::strerror(err) : "closed by the other end";
    Drop(TTcpState::Failed);
  }

  void Unwatch() {
    TEventLoop* loop = GetEventLoop();
    if (loop && WatchingRead) loop->UnwatchFd(Fd, EV_READ);
    if (loop && WatchingWrite) loop->UnwatchFd(Fd, EV_WRITE);
    WatchingRead = WatchingWrite = false;
  }

  void Drop(TTcpState state) {
    ++Attempt;  // a lookup still under way answers no one
    LookingUp = false;
    if (Fd >= 0) {
      Unwatch();
      close(Fd);
    }
    Fd = -1;
    State = state;
    Rx.clear();
    Tx.clear();
  }

  // Starts a connection to the next untried address; false when none is left.
  bool TryNext() {
    while (!Untried.empty()) {
      const TLookedUpAddress a = Untried.front();
      Untried.erase(Untried.begin());
      const int fd = socket(a.Family, a.SockType | SOCK_NONBLOCK | SOCK_CLOEXEC, a.Protocol);
      if (fd < 0) {
        Failure = std::strerror(errno);
        continue;
      }
      const int one = 1;
      // A frame goes out when it is written, not when the next one comes.
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      if (connect(fd, reinterpret_cast<const sockaddr*>(&a.Addr), a.Len) == 0 || errno == EINPROGRESS) {
        Fd = fd;
        State = TTcpState::Connecting;
        return true;
      }
      Failure = std::strerror(errno);
      close(fd);
    }
    return false;
  }

  // Moves the connection on as far as it goes now, without waiting.
  void Serve() {
    if (LookingUp) {
      ServeLookups();
      return;
    }
    if (State == TTcpState::Connecting) {
      pollfd p{Fd, POLLOUT, 0};
      if (poll(&p, 1, 0) <= 0) return;
      int err = 0;
      socklen_t len = sizeof err;
      if (getsockopt(Fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
        Fail(err != 0 ? err : errno);
        if (TryNext()) Serve();
        return;
      }
      State = TTcpState::Connected;
    }
    if (State != TTcpState::Connected) return;
    uint8 buf[2048];
    for (size_t taken = 0; taken < TcpBytesPerServe;) {
      const ssize_t n = recv(Fd, buf, sizeof buf, 0);
      if (n > 0) {
        taken += static_cast<size_t>(n);
        const size_t room = TcpQueueBytes - Rx.size();
        Rx.insert(Rx.end(), buf, buf + std::min(room, static_cast<size_t>(n)));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // Closed by the other end, or reset: what it sent before is still read (a login's
      // answer just before a close, a last frame).
      std::vector<uint8> received = std::move(Rx);
      Fail(n < 0 ? errno : 0);
      Rx = std::move(received);
      return;
    }
    while (!Tx.empty()) {
      const ssize_t n = send(Fd, Tx.data(), Tx.size(), MSG_NOSIGNAL);
      if (n > 0) {
        Tx.erase(Tx.begin(), Tx.begin() + n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      Fail(errno);
      return;
    }
  }

  static void Ready(const std::weak_ptr<TImpl>& weak) {
    if (auto self = weak.lock()) {
      self->Serve();
      self->UpdateWatches(self);
    }
  }

  // Read while there is a socket; write while connecting or while bytes wait to go.
  void UpdateWatches(const std::shared_ptr<TImpl>& self) {
    TEventLoop* loop = GetEventLoop();
    if (!loop || Fd < 0) return;
    std::weak_ptr<TImpl> weak = self;
    if (!WatchingRead) {
      loop->WatchFd(Fd, EV_READ, [weak] { Ready(weak); });
      WatchingRead = true;
    }
    const bool wantWrite = State == TTcpState::Connecting || !Tx.empty();
    if (wantWrite && !WatchingWrite) {
      loop->WatchFd(Fd, EV_WRITE, [weak] { Ready(weak); });
      WatchingWrite = true;
    } else if (!wantWrite && WatchingWrite) {
      loop->UnwatchFd(Fd, EV_WRITE);
      WatchingWrite = false;
    }
  }
};

TTcpClient::TTcpClient() : Impl(std::make_shared<TImpl>()) {}

TTcpClient::~TTcpClient() { Impl->Drop(TTcpState::Idle); }

void TTcpClient::Connect(const std::string& host, uint16 port) {
  // A lookup of the same host still under way goes on: a DNS server slow to answer
  // would otherwise be asked again by every retry.
  if (Impl->LookingUp && Impl->Host == host && Impl->Port == port) return;
  // What the old connection still holds is dropped with it, not sent late after the close.
  if (Impl->Fd >= 0) {
    const linger now{1, 0};
    setsockopt(Impl->Fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
  }
  Impl->Drop(TTcpState::Failed);
  Impl->Failure.clear();
  Impl->Untried.clear();
  Impl->Host = host;
  Impl->Port = port;
  Impl->State = TTcpState::Connecting;
  Impl->LookingUp = true;
  const uint64_t attempt = Impl->Attempt;
  const size_t round = Impl->Rounds++;
  std::weak_ptr<TImpl> weak = Impl;
  // The answer may come at once (an address, a name in /etc/hosts) or later from the loop.
  LookUpHost(host, port, [weak, attempt, round](const std::vector<TLookedUpAddress>& addresses) {
    const auto self = weak.lock();
    if (!self || self->Attempt != attempt) return;
    self->LookingUp = false;
    // Every address the name gives, in the resolver's order from this round's, until one connects.
    self->Untried = addresses;
    if (!addresses.empty())
      std::rotate(self->Untried.begin(), self->Untried.begin() + static_cast<long>(round % addresses.size()),
                  self->Untried.end());
    if (addresses.empty()) self->Failure = "the name does not resolve";
    if (!self->TryNext()) {
      self->State = TTcpState::Failed;
      return;
    }
    self->Serve();
    self->UpdateWatches(self);
  });
}

TTcpState TTcpClient::State() {
  Impl->Serve();
  Impl->UpdateWatches(Impl);
  return Impl->State;
}

int TTcpClient::Read(uint8* buf, int size) {
  Impl->Serve();
  Impl->UpdateWatches(Impl);
  if (size <= 0) return 0;
  const size_t n = std::min(Impl->Rx.size(), static_cast<size_t>(size));
  if (n == 0) return 0;  // an empty queue may have no storage to copy from
  std::memcpy(buf, Impl->Rx.data(), n);
  Impl->Rx.erase(Impl->Rx.begin(), Impl->Rx.begin() + static_cast<long>(n));
  return static_cast<int>(n);
}

bool TTcpClient::Write(const uint8* data, size_t size) {
  Impl->Serve();
  if (Impl->State != TTcpState::Connected) return false;
  Impl->Tx.insert(Impl->Tx.end(), data, data + size);
  Impl->Serve();
  Impl->UpdateWatches(Impl);
  return Impl->State == TTcpState::Connected;
}

size_t TTcpClient::Unsent() {
  Impl->Serve();
  int queued = 0;
  if (Impl->Fd < 0 || ioctl(Impl->Fd, SIOCOUTQ, &queued) != 0 || queued < 0) queued = 0;
  return Impl->Tx.size() + static_cast<size_t>(queued);
}

std::string TTcpClient::FailureText() const { return Impl->Failure; }

void TTcpClient::Close() { Impl->Drop(TTcpState::Idle); }

bool SplitHostPort(const std::string& text, std::string& host, uint16& port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || colon + 6 < text.size()) return false;
  unsigned long value = 0;
  for (size_t i = colon + 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<unsigned long>(text[i] - '0');
  }
  if (value == 0 || value > 65535) return false;
  std::string h = text.substr(0, colon);
  if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  host = h;
  port = static_cast<uint16>(value);
  return true;
}
