// SPDX-License-Identifier: GPL-3.0-or-later
// The simulators' end of a serial line: a pseudo-terminal they create (the program
// opens its device side), a device path they are given, or standard output.
#pragma once
#include <string>
#include <string_view>

class TSimDevice {
public:
  TSimDevice() = default;
  ~TSimDevice();
  TSimDevice(const TSimDevice&) = delete;
  TSimDevice& operator=(const TSimDevice&) = delete;

  // Creates a pseudo-terminal; Path() is the device the program is to open. Both sides
  // are raw, and the device side stays open here so that the line never hangs up
  // while the program closes and reopens it.
  bool CreatePty(std::string& error);
  // Opens a given device (raw, at `baud` when it is a terminal) or file.
  bool OpenPath(const std::string& path, int baud, std::string& error);
  // Writes to standard output instead (for a look at the data).
  void UseStdout();

  const std::string& Path() const { return DevicePath; }
  int Fd() const { return Fd_; }

  // Writes all bytes, waiting a little for room; false when some had to be dropped.
  // What the program has not read yet waits on the line for it, up to what the
  // pseudo-terminal holds (some kilobytes); when that is full, the waiting bytes are
  // dropped, as a serial line without a listener would lose them, rather than hang.
  bool Write(std::string_view bytes);
  // Writes what the line takes at once, without waiting and without dropping what
  // waits; the bytes written. For filler that must not push real data off the line.
  size_t Offer(std::string_view bytes);
  // Waits up to timeoutMs for bytes and reads them; 0 when none came, -1 on hangup.
  int Read(char* buf, int size, int timeoutMs);
  // The line speed the far side has set (bits per second), 0 when unknown.
  int LineSpeed() const;

private:
  int Fd_ = -1;
  int Slave = -1;  // our own descriptor of the device side of a pseudo-terminal
  bool OwnsFd = false;
  std::string DevicePath;
};

// Speed constant for a rate in bits per second; false for a rate a terminal lacks.
bool BaudToSpeed(int baud, unsigned& speed);
