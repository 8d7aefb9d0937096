// SPDX-License-Identifier: GPL-3.0-or-later
// Adapters that drop out and come back: a USB serial adapter unplugged, or reset by a
// power glitch, reappears under the same device name. A lost port is told once on
// standard error and in the status line, and reopened every few seconds at its speed.
// One watch serves both links, since the status line tells both losses together.
#pragma once
#include <functional>
#include <string>

#include "app/tick_counter.h"
#include "platform/types.h"

class TComPorts;
class TFeedWatch;
struct TStationCounts;
class TTextLine;
class TWxData;

enum class TLinkKind { Station, Tnc };

// One line about a link on standard error, in one write; name is what PortName gives
// for a COM port (index 0 for COM1), or the TNC's address.
void TellOnStderr(const std::string& name, const std::string& what);
void TellOnStderr(int16 index, const std::string& what);
// "COM1 (/dev/ttyUSB0)"
std::string PortName(int16 index);

// A port whose line hung up, watched for its return.
struct TPortLoss {
  int16 Lost = 0;  // 1 from the tick that noticed the loss until the port works again
  int16 Wait = 0;  // ticks since the last attempt to reopen it
  bool NotYet = false;  // it has not been there since the start: never found, not lost
};

// How a link that does not work is told: it worked and is gone, or it has not been
// there yet (an adapter plugged in later, a TNC program started after this one).
enum class TLossKind { Gone, NotYet };

constexpr int16 ReopenSeconds = 3;
constexpr int16 ReopenTicks = TicksOf(ReopenSeconds * 1000u);

class TPortWatch {
public:
  // Each loss is counted in counts; feed tells whether the station's records arrive.
  TPortWatch(TComPorts& ports, TTextLine& status, TStationCounts& counts, const TFeedWatch& feed)
      : Ports(ports), Status(status), Counts(counts), Feed(feed) {}

  // Watches the link's port (index -1: none yet) for one tick; true on the tick on
  // which it works again.
  bool Watch(TLinkKind link, int16 index);
  // The same for a link that is no COM port (a TNC on the network), named by name in
  // the lines on standard error: down tells whether it works on this tick, retry starts
  // a new attempt, every ReopenSeconds while it is lost. True on the tick it works again.
  bool WatchLink(TLinkKind link, const std::string& name, bool down, const std::function<void()>& retry,
                 TLossKind kind = TLossKind::Gone);
  bool Lost(TLinkKind link) const { return LossOf(link).Lost != 0; }
  // The station's port is lost or its records have stopped: its readings and its clock
  // stand still.
  bool StationSilent() const;
  // The link is let go (another TNC was chosen): its loss, if any, is forgotten.
  void Forget(TLinkKind link) { LossOf(link) = {}; }

  // What the status line shows while a port is lost or the station silent, null while
  // both work.
  const char* LossText() const;
  // Shows text in the status line, or the loss while there is one.
  void ShowStatus(const char* text);
  // The next line of the status line's rotation: the daily summary lines, and at the
  // start of each round the extra line (a network link's state) when it gives one.
  void ShowNextLine(TWxData& wx);
  void SetExtraLine(std::function<std::string()> line) { ExtraLine = std::move(line); }

private:
  // Marks the link lost and tells so, on the tick its loss is noticed.
  void TellLoss(TLinkKind link, const std::string& name, TLossKind kind = TLossKind::Gone);
  void TellBack(TLinkKind link, const std::string& name);
  const TPortLoss& LossOf(TLinkKind link) const { return Losses[static_cast<int>(link)]; }
  TPortLoss& LossOf(TLinkKind link) { return Losses[static_cast<int>(link)]; }
  TComPorts& Ports;
  TTextLine& Status;  // not owned
  std::function<std::string()> ExtraLine;
  bool ExtraShown = false;  // in this round
  TStationCounts& Counts;
  const TFeedWatch& Feed;
  TPortLoss Losses[2];
};
