// SPDX-License-Identifier: GPL-3.0-or-later
// The COM ports the program may use: opened at the start, reopened at other speeds
// while the TNC is sought, closed once they are known to be neither station nor TNC.
// Index 0..3 is COM1..COM4.
#pragma once
#include "app/comm_problem_box.h"
#include "platform/types.h"

class TCommPort;
class TWindow;

constexpr int16 ComPortCount = 4;
// Bytes of one port's line buffer: a station record or a TNC line with room to spare.
constexpr uint16 LineBufferBytes = 1024;
// Serial speeds in bits per second: every port opens at OpeningSpeed; the TNC search
// walks all four.
constexpr int16 SpeedCount = 4;
extern const int16 BaudTable[SpeedCount];
constexpr int16 OpeningSpeed = 1;

class TComPorts {
public:
  // The ports report their problems in boxes owned by owner.
  explicit TComPorts(TWindow* owner) : Owner(owner), Problems(owner) {}
  ~TComPorts();
  TComPorts(const TComPorts&) = delete;
  TComPorts& operator=(const TComPorts&) = delete;

  // Opens the port of every bit of mask (bit 0 COM1) at the opening speed; returns how
  // many. A channel that failed to open has said so and stays, yielding no lines.
  int16 OpenAll(uint16 mask);
  // Closes the port and opens it again at BaudTable[speedIndex].
  void Reopen(int16 index, int16 speedIndex);
  // Opens the port, closing it first when it is open, at speed bits per second; its
  // problems are told in boxes unless quiet (an attempt the port watch has told of).
  void OpenAt(int16 index, uint32 speed, bool quiet = false);
  void Close(int16 index);

  // Null for a port that is not open.
  TCommPort* operator[](int16 index) const { return Ports[index]; }
  uint16 Mask() const { return Mask_; }

private:
  TCommPort* Ports[ComPortCount] = {};
  uint16 Mask_ = 0;
  TWindow* Owner;  // not owned
  TCommProblemBox Problems;  // outlives the ports, which report to it
};
