// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/http/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <strings.h>

// Plays the client side of a TCP connection over loopback and splits the HTTP reply it gathers.
// The constructor starts the connect, SendSome and Pull then move whatever the socket allows
// without waiting, and Pull collects the bytes that ParseReply later takes apart. Closed_ is the
// shared end state: once set, sending returns -1 and Pull reads nothing more.
TRawClient::TRawClient(uint16 port, int family) {
  if (family == 0) family = AF_INET;
  Fd_ = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_storage addr{};
  socklen_t len = 0;
  if (family == AF_INET6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
    a->sin6_family = AF_INET6;
    a->sin6_port = htons(port);
    a->sin6_addr = in6addr_loopback;
    len = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&addr);
    a->sin_family = AF_INET;
    a->sin_port = htons(port);
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    len = sizeof *a;
  }
  // A non-blocking connect normally reports EINPROGRESS, so that counts as started; other errors
  // leave the client closed from the outset.
  if (Fd_ < 0 || (connect(Fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 && errno != EINPROGRESS))
    Closed_ = true;
}

TRawClient::~TRawClient() {
  if (Fd_ >= 0) close(Fd_);
}

long TRawClient::SendSome(const std::string& bytes) {
  if (Closed_) return -1;
  const ssize_t n = send(Fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  if (n >= 0) return n;
  // A full buffer or a connection still being made counts as zero bytes sent, so the caller can
  // try again.
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ENOTCONN) return 0;
  return -1;
}

bool TRawClient::Pull() {
  char buf[65536];
  while (!Closed_) {
    const ssize_t n = recv(Fd_, buf, sizeof buf, 0);
    if (n > 0) {
      Received_.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ENOTCONN)) break;
    Closed_ = true;  // the end of the stream, or a reset
  }
  return Closed_;
}

void TRawClient::Reset() {
  // Lingering on with a zero timeout makes close() drop unsent data and send RST instead of FIN.
  linger l{1, 0};
  setsockopt(Fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(Fd_);
  Fd_ = -1;
  Closed_ = true;
}

std::string TRawReply::Header(const std::string& name) const {
  size_t at = 0;
  while (at < Headers.size()) {
    const size_t end = Headers.find("\r\n", at);
    const std::string line = Headers.substr(at, end - at);
    const size_t colon = line.find(':');
    // Comparing the colon's position first demands the full name, so "Content" does not match
    // "Content-Type"; case is ignored.
    if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), colon) == 0) {
      size_t v = colon + 1;
      while (v < line.size() && line[v] == ' ') ++v;
      return line.substr(v);
    }
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return "";
}

TRawReply ParseReply(const std::string& wire) {
  TRawReply r;
  const size_t eol = wire.find("\r\n");
  const size_t head = wire.find("\r\n\r\n");
  if (eol == std::string::npos || head == std::string::npos || wire.compare(0, 5, "HTTP/") != 0) return r;
  const size_t space = wire.find(' ');
  r.Status = std::atoi(wire.c_str() + space + 1);
  // The slice keeps the last header's line end. With no headers eol equals head, so the length is
  // 0.
  r.Headers = wire.substr(eol + 2, head + 2 - (eol + 2));
  r.Body = wire.substr(head + 4);
  return r;
}
