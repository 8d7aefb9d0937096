// SPDX-License-Identifier: GPL-3.0-or-later
// The weather station's link: its port, found by the first valid record on any port;
// the feed that takes every complete record into the weather state when the driver
// says enough bytes wait; the day file kept on disk; the port's loss and return, and
// the silence of a station whose line stays open.
#pragma once
#include "platform/types.h"

class TArchiveLink;
class TComPorts;
class TFeedWatch;
enum class TFeedChange;
struct TStationCounts;
class TGraphSet;
class TPortWatch;
class TReadoutPanel;
class TTickCounter;
class TWindow;
class TWxData;

class TStationLink {
public:
  TStationLink(TWindow* owner, TComPorts& ports, TPortWatch& watch, TTickCounter& ticks, TWxData* wxData,
               TReadoutPanel& readouts, TGraphSet& graphs, TStationCounts& counts, TFeedWatch& feed,
               TArchiveLink& archive);

  // The first port on which a valid record arrived since the last tick, or -1. The
  // lines of the other ports are dropped.
  int16 Seek();
  // The port is the station's from now on; StartFeed then turns its feed on.
  void Found(int16 port) { StationPort = port; }
  void StartFeed();

  // The station is watched on every tick, even one held up by a dialog: its port, and
  // whether its records arrive. running: the search is over, so the news of a return
  // stands until the next summary line.
  void Watch(bool running);

  // The feed: runs whenever a record's worth of bytes waits on the station's port.
  void OnCommNotify(int16 device, uint16 bits);

  // The File commands, telling the operator of a failure; true when the day was read.
  bool OpenDay();
  void SaveDay();
  // At the end of the program; false when today's file could not be saved.
  bool SaveAtEnd();
  // The display is gone and the program with it: today is saved as it stands.
  void SaveBeforeLoss();

  int16 Port() const { return StationPort; }
  // Whether records arrive, and the time of the last one taken.
  const TFeedWatch& Feed() const { return Feed_; }
  int16 DayFileOpen() const { return DayFileOpen_; }
  bool FeedBusy() const { return NotifyBusy != 0; }

private:
  // Saves a day as SaveDayReport does, and counts the save.
  int16 Save(int which, int report);
  // Tells a change of the feed once, on standard error and in the status line.
  void TellFeed(TFeedChange change, bool running);
  TWindow* Owner;  // not owned; owns the boxes
  TComPorts& Ports;
  TPortWatch& PortWatch;
  TTickCounter& Ticks;
  TWxData* WxData;  // not owned
  TReadoutPanel& Readouts;
  TGraphSet& Graphs;
  TStationCounts& Counts;
  TFeedWatch& Feed_;
  TArchiveLink& Archive;
  int16 StationPort = -1;
  int16 DayFileOpen_ = 0;  // 1 once today's file has been continued or begun
  int16 NotifyBusy = 0;
  int16 WatchBusy = 0;  // a box raised by a reopen lets the timer in again
};
