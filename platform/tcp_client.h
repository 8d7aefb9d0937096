// SPDX-License-Identifier: GPL-3.0-or-later
// A TCP connection to a server on the network (a TNC that listens on a port), made and
// used without ever waiting: the connect goes on in the background, received bytes wait
// in a queue, bytes to send are queued. With the backend's loop installed the socket is
// served from the loop as its readiness comes; every call serves it too.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/types.h"

enum class TTcpState { Idle, Connecting, Connected, Failed };

class TTcpClient {
public:
  TTcpClient();
  ~TTcpClient();
  TTcpClient(const TTcpClient&) = delete;
  TTcpClient& operator=(const TTcpClient&) = delete;

  // Starts a connection to host (a name or an address) and port, dropping any earlier one.
  void Connect(const std::string& host, uint16 port);
  TTcpState State();
  // Moves at most size received bytes into buf; their number.
  int Read(uint8* buf, int size);
  // Queues the bytes for sending; false, with nothing queued, unless connected.
  bool Write(const uint8* data, size_t size);
  // Bytes written that the server has not yet taken: those still queued here and those
  // the system has not yet had acknowledged.
  size_t Unsent();
  // Why the last connection failed or ended, e.g. "Connection refused"; empty while none has.
  std::string FailureText() const;
  void Close();

  struct TImpl;

private:
  std::shared_ptr<TImpl> Impl;
};

// Splits "host:port" ("localhost:8001", "[::1]:8001"); false when it is no such text.
bool SplitHostPort(const std::string& text, std::string& host, uint16& port);
