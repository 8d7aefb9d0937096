// SPDX-License-Identifier: GPL-3.0-or-later
// A raw TCP client for the web server's tests: non-blocking, so that the test and the
// server share one thread and one loop, and free to send anything at any pace.
#pragma once
#include <string>

#include "platform/types.h"

class TRawClient {
public:
  // Starts a connection to the loopback address of the family (AF_INET or AF_INET6).
  explicit TRawClient(uint16 port, int family = 0);
  ~TRawClient();
  TRawClient(const TRawClient&) = delete;
  TRawClient& operator=(const TRawClient&) = delete;

  // Sends what the socket takes now; the bytes taken, -1 when the server is gone.
  long SendSome(const std::string& bytes);
  // Reads what has come; true once the server has closed the connection.
  bool Pull();
  // Closes with a reset instead of a goodbye, as a crashed client would.
  void Reset();

  const std::string& Received() const { return Received_; }
  bool Closed() const { return Closed_; }
  int Fd() const { return Fd_; }

private:
  int Fd_ = -1;
  std::string Received_;
  bool Closed_ = false;
};

// A reply as it came on the wire.
struct TRawReply {
  int Status = 0;  // 0: no status line came
  std::string Headers;  // the header lines, "Name: value\r\n" each
  std::string Body;
  std::string Header(const std::string& name) const;  // "" when absent
};
TRawReply ParseReply(const std::string& wire);
