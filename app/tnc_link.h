// SPDX-License-Identifier: GPL-3.0-or-later
// A TNC once found: the one interface behind which each kind of TNC keeps its own
// dialogue. The window creates the link on the tick the TNC was found and talks to it
// only through these calls.
#pragma once
#include "platform/types.h"

class TAirSchedule;
class TAprsConfig;
class TPortWatch;
struct TStationCounters;
class TTextLine;
class TTickCounter;
class TWindow;
class TWxData;

// What every kind of TNC link works with, all owned by the window.
struct TTncSurroundings {
  TWindow& Owner;  // owns the settings dialogs and the TNC menu
  TPortWatch& Watch;
  TTickCounter& Ticks;
  TTextLine& Status;
  TTextLine& TncLine;
  TWxData& Wx;
  TAirSchedule& Schedule;
  TStationCounters& Counters;  // what went on the air and what was heard
};

class TTncLink {
public:
  virtual ~TTncLink() = default;

  // The first words to the TNC, in the tick that found it.
  virtual void Start() = 0;
  // One supervisor tick while the TNC's port works: reads what it said, moves its
  // set-up on, and sends what the schedule has due.
  virtual void Tick() = 0;
  // At the end of every tick: tells a loss of the TNC's port, and takes the TNC up
  // again on the tick the port works again.
  virtual void WatchPort() = 0;
  virtual bool Lost() const = 0;
  virtual int16 Port() const = 0;

  // The two TNC menu commands: the station settings, and the beacon data.
  virtual void EditTncInfo() = 0;
  virtual void EditUserData() = 0;

  // The APRS settings the link sends with.
  virtual TAprsConfig& Config() = 0;
};
