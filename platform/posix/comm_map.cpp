// SPDX-License-Identifier: GPL-3.0-or-later
// COM port names to device paths: the platform's device naming. SKELVANE_COMn picks
// the device for COMn (a USB adapter, a by-id link, a pseudo-terminal in tests);
// unset means the machine's own /dev/ttyS(n-1).
#include <cstdlib>
#include <string>

#include "platform/posix/comm_device.h"

int ComPortNumber(const char* name) {
  if (!name) return 0;
  if ((name[0] != 'C' && name[0] != 'c') || (name[1] != 'O' && name[1] != 'o') ||
      (name[2] != 'M' && name[2] != 'm'))
    return 0;
  if (name[3] < '1' || name[3] > '0' + kMaxComPorts) return 0;
  // "COM2" alone, or followed by the colon of a device-control string.
  if (name[4] != 0 && name[4] != ':') return 0;
  return name[3] - '0';
}

std::string ComDevicePath(int port) {
  std::string var = "SKELVANE_COM" + std::to_string(port);
  if (const char* mapped = std::getenv(var.c_str())) return mapped;
  return "/dev/ttyS" + std::to_string(port - 1);
}
