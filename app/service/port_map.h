// SPDX-License-Identifier: GPL-3.0-or-later
// The service's port mapping: a file of "COMn=/dev/..." lines, as the launcher reads
// them, put into the environment that the serial driver maps COM ports by. A COM port
// mapped in the environment at the start keeps that mapping.
#pragma once
#include <string>

#include "app/com_ports.h"

class TPortMap {
public:
  explicit TPortMap(std::string path);
  // Reads the file (again) and maps the ports it names; a port it no longer names gets
  // the driver's own default. True when a mapping changed.
  bool Reread();
  const std::string& Path() const { return File; }

private:
  std::string File;
  bool Fixed[ComPortCount] = {};  // mapped in the environment at the start
  bool Missing = false;  // the file was missing at the last reading, and was told so
};
