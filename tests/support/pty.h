// SPDX-License-Identifier: GPL-3.0-or-later
// A pseudo-terminal pair for tests: the test holds the master side and plays the
// device (station or TNC); the program opens the slave path as its COM port.
#pragma once
#include <string>
#include <vector>

class TTestPty {
public:
  TTestPty();
  ~TTestPty();
  TTestPty(const TTestPty&) = delete;
  TTestPty& operator=(const TTestPty&) = delete;

  const std::string& Path() const { return SlavePath; }
  int MasterFd() const { return Master; }
  // The device-side descriptor the harness holds (for example to ask how many
  // bytes wait unread on the line).
  int SlaveFd() const { return Slave; }
  // Writes all bytes to the master side (what the device sends).
  void Send(const std::string& bytes);
  // Everything the program wrote, waiting up to timeoutMs for the first byte.
  std::string Receive(int timeoutMs = 200);
  // The speed in bits per second the program set on its side of the line.
  int Speed() const;
  // Closes the master side: the program sees a hangup.
  void Hangup();
  // Closes the slave descriptor the harness keeps open.
  void ReleaseSlave();

private:
  int Master = -1;
  int Slave = -1;  // kept open so the line does not hang up between opens
  std::string SlavePath;
};

// A temporary directory that becomes the current directory while the object lives.
class TScratchDir {
public:
  TScratchDir();
  ~TScratchDir();
  const std::string& Path() const { return Dir; }
  // The names in the directory, sorted.
  std::vector<std::string> Names() const;

private:
  std::string Dir;
  std::string OldCwd;
};

// Maps COM1..COM4 to paths that do not exist, so no test ever opens a real device.
void MapAllComPortsAbsent();
// Maps one COM port (1..4) to a device path.
void MapComPort(int n, const std::string& path);
// Points the symbolic link at target, creating or replacing it, as udev keeps
// /dev/serial/by-id/... pointing at an adapter that comes back under a new name.
void PointLink(const std::string& link, const std::string& target);
