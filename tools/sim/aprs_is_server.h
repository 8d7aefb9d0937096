// SPDX-License-Identifier: GPL-3.0-or-later
// An APRS-IS server for the tests: it speaks the protocol as the real servers document
// it, records what its clients send, and on request breaks in one of the ways a server
// on the internet can.
#pragma once
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tools/sim/aprs_is_record.h"

enum class TAprsIsFault {
  None,
  Refuse,         // the port is taken but nobody listens: every connect is refused
  NoRead,         // accept, send the banner and keepalives, never read a byte
  NoLogresp,      // read the login, never answer it (keepalives go on)
  Unverified,     // answer every login unverified, whatever its passcode
  Silent,         // answer the login, then send nothing more
  CloseEachLine,  // close the connection after each line the client sends
  LongLine,       // after the login answer, one line of 1 MiB
  Noise,          // after the login answer, 64 KiB of binary noise
};

struct TAprsIsOptions {
  std::string Address = "127.0.0.1";  // a loopback address only: the tests' own
  int Port = 0;                       // 0: an ephemeral one
  std::string Name = "SKELSIM";       // the server's name in logresp and keepalives
  int KeepaliveSeconds = 20;          // as the real servers, about every 20 s
  std::string RecordFile;             // the record, appended; empty: standard output
  TAprsIsFault Fault = TAprsIsFault::None;
};

extern const char kAprsIsUsage[];

bool ParseAprsIsArgs(const std::vector<std::string>& args, TAprsIsOptions& o, std::string& error);

class TAprsIsServer {
public:
  // Records go to `record` (aprs_is_record.h), notes for a person to `log`.
  TAprsIsServer(const TAprsIsOptions& o, std::ostream& record, std::ostream& log);
  ~TAprsIsServer();
  TAprsIsServer(const TAprsIsServer&) = delete;
  TAprsIsServer& operator=(const TAprsIsServer&) = delete;

  // Takes the port (and listens, unless the fault is Refuse).
  bool Listen(std::string& error);
  int Port() const { return BoundPort; }
  // Waits up to timeoutMs for the clients and serves what arrived.
  void Step(int timeoutMs);

private:
  struct TClient;
  void Accept();
  void Read(TClient& c);
  void Line(TClient& c, const std::string& lineWithCr);
  void Login(TClient& c, const std::string& line);
  void Send(TClient& c, const std::string& bytes);
  void Flush(TClient& c);
  void Close(TClient& c, const std::string& why);
  void Keepalives();
  void Record(const TClient& c, TAprsIsEvent event, const std::string& text = "");

  const TAprsIsOptions O;
  std::ostream& RecordOut;
  std::ostream& Log;
  int Listener = -1;
  int BoundPort = 0;
  int Connections = 0;
  std::vector<std::unique_ptr<TClient>> Clients;
  std::chrono::steady_clock::time_point Started;
  std::chrono::steady_clock::time_point LastKeepalive;
};
