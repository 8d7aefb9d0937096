// SPDX-License-Identifier: GPL-3.0-or-later
// skelvane-station-sim: a weather station on a pseudo-terminal, for tests and the demo.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/sim/sim_device.h"
#include "tools/sim/station_runner.h"
#include "tools/sim/stop_signal.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::cout << kStationUsage;
      return 0;
    }
  TStationOptions o;
  std::string error;
  if (!ParseStationArgs(args, o, error)) {
    std::cerr << "skelvane-station-sim: " << error << "\n" << kStationUsage;
    return 2;
  }
  InstallStopSignals();
  TSimDevice device;
  if (o.ToStdout) {
    device.UseStdout();
  } else if (!o.Device.empty() ? !device.OpenPath(o.Device, o.Baud, error) : !device.CreatePty(error)) {
    std::cerr << "skelvane-station-sim: " << error << "\n";
    return 1;
  }
  if (!o.ToStdout) {
    // The first line of standard output is the device to give the program.
    std::printf("%s\n", device.Path().c_str());
    std::fflush(stdout);
  }
  if (RunStation(o, device, StopFlag()) < 0) {
    std::cerr << "skelvane-station-sim: cannot write " << o.LogFile << "\n";
    return 1;
  }
  return 0;
}
