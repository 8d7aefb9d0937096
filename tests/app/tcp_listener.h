// SPDX-License-Identifier: GPL-3.0-or-later
// A listener on the loopback for the links that connect out.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

// A server on a TCP port of the loopback (a TNC, an APRS-IS server), one connection at a time.
struct TListener {
  int Fd = -1;
  int Conn = -1;
  uint16_t Port = 0;
  TListener() {
    Fd = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(Fd, reinterpret_cast<sockaddr*>(&a), &len);
    Port = ntohs(a.sin_port);
    listen(Fd, 4);
  }
  ~TListener() {
    Drop();
    close(Fd);
  }
  bool Accept(int timeoutMs = 500) {
    pollfd p{Fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    Conn = accept(Fd, nullptr, nullptr);
    return Conn >= 0;
  }
  void Drop() {
    if (Conn >= 0) close(Conn);
    Conn = -1;
  }
  std::string Receive(int timeoutMs = 100) {
    std::string out;
    pollfd p{Conn, POLLIN, 0};
    char buf[1024];
    while (Conn >= 0 && poll(&p, 1, timeoutMs) > 0) {
      const ssize_t n = read(Conn, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
      timeoutMs = 0;
    }
    return out;
  }
  void Send(const std::string& bytes) { (void)!write(Conn, bytes.data(), bytes.size()); }
};
