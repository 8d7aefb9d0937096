// SPDX-License-Identifier: GPL-3.0-or-later
// The search for a command-mode TNC once the station is known: every other open port
// is a candidate, reopened at each speed in turn, woken with Ctrl-C and probed with ECHO
// until one of them shows the prompt.
#pragma once
#include <functional>

#include "platform/types.h"

class TComPorts;
class TStationLink;
class TTextLine;
class TTickCounter;

class TTncSearch {
public:
  TTncSearch(TComPorts& ports, const TStationLink& station, TTextLine& status, TTickCounter& ticks)
      : Ports(ports), Station(station), Status(status), Ticks(ticks) {}

  // From the slowest speed.
  void Start();
  // A speed gave no answer in time: the next one. False once all of them have been
  // tried; the candidates are then closed and the status line says so.
  bool NextSpeed();
  // Reads every candidate. The first line with the prompt makes its port the TNC's:
  // found is called with it at once, and the rest of that port's lines are dropped.
  void Scan(const std::function<void(int16)>& found);
  // The probe at the end of each searching tick.
  void Probe();
  // The TNC is on port: every other candidate closes.
  void CloseAllBut(int16 port);

private:
  bool IsCandidate(int16 i) const;
  void ReopenCandidates();
  void Poke();
  TComPorts& Ports;
  const TStationLink& Station;
  TTextLine& Status;
  TTickCounter& Ticks;
  int16 BaudIndex = 0;  // into BaudTable
};
