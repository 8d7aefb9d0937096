// SPDX-License-Identifier: GPL-3.0-or-later
// skelvane-tnc-sim: a packet-radio TNC on a pseudo-terminal, for tests and the demo.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/sim/sim_device.h"
#include "tools/sim/stop_signal.h"
#include "tools/sim/tnc_runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::cout << kTncUsage;
      return 0;
    }
  TTncOptions o;
  std::string error;
  if (!ParseTncArgs(args, o, error)) {
    std::cerr << "skelvane-tnc-sim: " << error << "\n" << kTncUsage;
    return 2;
  }
  InstallStopSignals();
  TSimDevice device;
  if (!o.Device.empty() ? !device.OpenPath(o.Device, o.Baud, error) : !device.CreatePty(error)) {
    std::cerr << "skelvane-tnc-sim: " << error << "\n";
    return 1;
  }
  // The first line of standard output is the device to give the program.
  std::printf("%s\n", device.Path().c_str());
  std::fflush(stdout);
  return RunTnc(o, device, StopFlag(), std::cout, std::cerr);
}
