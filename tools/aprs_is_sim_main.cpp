// SPDX-License-Identifier: GPL-3.0-or-later
// skelvane-aprs-is-sim: an APRS-IS server on the loopback, for tests.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/sim/aprs_is_server.h"
#include "tools/sim/stop_signal.h"

namespace {
constexpr int StepMs = 100;  // how soon a stop signal is seen
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::cout << kAprsIsUsage;
      return 0;
    }
  TAprsIsOptions o;
  std::string error;
  if (!ParseAprsIsArgs(args, o, error)) {
    std::cerr << "skelvane-aprs-is-sim: " << error << "\n" << kAprsIsUsage;
    return 2;
  }
  InstallStopSignals();
  std::ofstream file;
  if (!o.RecordFile.empty()) {
    file.open(o.RecordFile, std::ios::app | std::ios::binary);
    if (!file) {
      std::cerr << "skelvane-aprs-is-sim: cannot open " << o.RecordFile << "\n";
      return 1;
    }
  }
  TAprsIsServer server(o, o.RecordFile.empty() ? std::cout : file, std::cerr);
  if (!server.Listen(error)) {
    std::cerr << "skelvane-aprs-is-sim: " << error << "\n";
    return 1;
  }
  // The first line of standard output is the port to give the program.
  std::cout << server.Port() << std::endl;
  while (!StopFlag().load()) server.Step(StepMs);
  return 0;
}
