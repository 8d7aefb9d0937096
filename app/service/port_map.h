// SPDX-License-Identifier: GPL-3.0-or-later
// The service's port mapping: a file of "COMn=/dev/..." lines, as the launcher reads
// them, put into the environment that the serial driver maps COM ports by. The file is
// the whole mapping: a port it does not name opens nothing (never the machine's own
// /dev/ttyS*, which may be its console). A COM port mapped in the environment at the
// start keeps that mapping.
#pragma once
#include <string>
#include <vector>

#include "app/com_ports.h"

// What a ports file maps, and each fault in it as one line for the operator.
struct TPortFile {
  std::string Device[ComPortCount];  // empty: not named
  int Line[ComPortCount] = {};       // where it is named
  std::vector<std::string> Problems;
  bool MapsAny() const;
};

// Parses the text of the ports file `name`, for example
//   COM1=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0
// Blank lines and lines starting with # are skipped; a second line for the same port is
// refused, so the first one holds.
TPortFile ParsePortFile(const std::string& text, const std::string& name);

class TPortMap {
public:
  explicit TPortMap(std::string path);
  // Reads the file (again), maps the ports it names and unmaps the others, and says what
  // is wrong with it on standard error. True when a mapping changed.
  bool Reread();
  const std::string& Path() const { return File; }

private:
  void Tell(const std::string& problem) const;
  std::string File;
  bool Fixed[ComPortCount] = {};  // mapped in the environment at the start
};
