// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' APRS-IS server (skelvane-aprs-is-sim) as a child process, and its record
// read back.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tools/sim/aprs_is_record.h"

std::string AprsIsSimPath();

// A counter of the program's /metrics on its web page at 127.0.0.1:port; -1 when the
// page does not answer or has no such counter.
long long WebMetric(int port, const std::string& name);

class TAprsIsSim {
public:
  // Starts the server on an ephemeral loopback port with the options given; its record
  // and output go to files in dir.
  TAprsIsSim(const std::string& dir, const std::vector<std::string>& args);
  int Port() const { return P; }
  // "127.0.0.1:PORT", for AprsIsServer.
  std::string Server() const { return "127.0.0.1:" + std::to_string(P); }
  std::vector<TAprsIsRecord> Records() const;
  // The records of one kind, in order.
  std::vector<TAprsIsRecord> Records(TAprsIsEvent event) const;
  // The record as text, for a failure message.
  std::string Text() const;
  bool WaitRecords(int timeoutMs, const std::function<bool(const std::vector<TAprsIsRecord>&)>& done) const;
  TChild& Process() { return *Child; }

private:
  std::string RecordPath;
  std::string OutPath;
  std::unique_ptr<TChild> Child;
  int P = 0;
};
