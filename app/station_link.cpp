// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/station_link.h"

#include "app/archive_link.h"
#include "app/busy_guard.h"
#include "app/day_report.h"
#include "app/com_ports.h"
#include "app/feed_watch.h"
#include "app/graph_set.h"
#include "app/port_watch.h"
#include "app/tick_counter.h"
#include "platform/comm.h"
#include "platform/msgbox.h"
#include "serial/comm_port.h"
#include "ui/readout_panel.h"
#include "weather/logger_record.h"
#include "weather/wxdata.h"
#include "web/station_view.h"

namespace {
// The feed reads; nothing waits for the station's transmit buffer to drain.
constexpr int16 NoTransmitNotice = -1;
// The most lines one notification takes: as many records as the driver's queue holds.
// A line that floods faster than it is read would otherwise keep the handler reading
// for as long as the flood lasts, and the message loop (a SIGTERM with it) unserved;
// the driver announces again what still waits once the loop has had its turn.
constexpr int LinesPerNotice = CommQueueBytes / StationRecordLength;
// The most lines one search of a port takes in a tick: a queue's worth of bytes, each
// a line at the worst, so that a station is found even among a flood of empty lines.
constexpr int LinesPerSeek = CommQueueBytes;
constexpr int SecondsPerMinute = 60;
}  // namespace

TStationLink::TStationLink(TWindow* owner, TComPorts& ports, TPortWatch& watch, TTickCounter& ticks,
                           TWxData* wxData, TReadoutPanel& readouts, TGraphSet& graphs, TStationCounts& counts,
                           TFeedWatch& feed, TArchiveLink& archive)
    : Owner(owner), Ports(ports), PortWatch(watch), Ticks(ticks), WxData(wxData), Readouts(readouts),
      Graphs(graphs), Counts(counts), Feed_(feed), Archive(archive) {}

int16 TStationLink::Seek() {
  for (int16 i = 0; i < ComPortCount; ++i) {
    if (Ports[i] == nullptr) continue;
    for (int lines = 0; lines < LinesPerSeek && Ports[i]->ReadLine(); ++lines)
      if (TLoggerRecord(Ports[i]->GetLine()).Valid) return i;
  }
  return -1;
}

void TStationLink::StartFeed() { Ports[StationPort]->EnableNotification(StationRecordLength, NoTransmitNotice); }

void TStationLink::Watch(bool running) {
  if (WatchBusy) return;
  TBusyGuard busy(WatchBusy);
  if (StationPort >= 0) TellFeed(Feed_.Tick(), running);
  if (!PortWatch.Watch(TLinkKind::Station, StationPort)) return;
  PortWatch.ShowStatus("Found WX station COM port again.");
  if (running) Ticks.Restart();
  StartFeed();
}

// e.g.
//   skelvane: COM1 (/dev/ttyUSB0): no record from the weather station for 2 minutes; nothing goes on the air until it sends again
//   skelvane: COM1 (/dev/ttyUSB0): the weather station sends records again
void TStationLink::TellFeed(TFeedChange change, bool running) {
  switch (change) {
    case TFeedChange::None: return;
    case TFeedChange::Stopped:
      TellOnStderr(StationPort, "no record from the weather station for " +
                                    std::to_string(StaleAfterSeconds / SecondsPerMinute) +
                                    " minutes; nothing goes on the air until it sends again");
      PortWatch.ShowStatus("");  // the silence stands there until records come back
      return;
    case TFeedChange::Back:
      TellOnStderr(StationPort, "the weather station sends records again");
      PortWatch.ShowStatus("WX station sends records again.");
      if (running) Ticks.Restart();
      return;
  }
}

void TStationLink::OnCommNotify(int16 device, uint16 bits) {
  if (NotifyBusy) return;
  TBusyGuard busy(NotifyBusy);

  if (!(bits & CN_RECEIVE) || StationPort < 0 || Ports[StationPort] == nullptr ||
      device != Ports[StationPort]->DeviceId)
    return;

  bool taken = false;
  bool rolled = false;
  bool slotDone = false;
  TCommPort* station = Ports[StationPort];
  for (int lines = 0; lines < LinesPerNotice; ++lines) {
    const uint32 droppedBefore = station->LinesDropped;
    if (!station->ReadLine()) {
      // An overlong line ends the read, not the notice: the lines behind it already
      // wait in the driver's queue, and no new notice comes for them until more bytes
      // do. A driver overflow does end it: bytes are pouring in, and the loop must get
      // its turn.
      if (station->LinesDropped != droppedBefore && station->SkippingLine()) continue;
      break;
    }
    int16 slotBefore = WxData->LastSlot;
    const TIngestOutcome outcome = WxData->Ingest(station->GetLine());
    // Shown from the message loop, so that records keep coming meanwhile.
    if (outcome.ClockMismatch)
      PostMessageBox(Owner, "WX station time does not match computer time.  Date recorded may be incorrect.",
                     "Time Mismatch", MB_OK | MB_ICONEXCLAMATION);
    ++(outcome.Result == TIngestResult::NotTaken ? Counts.RecordsRefused : Counts.RecordsTaken);
    switch (outcome.Result) {
      case TIngestResult::NewDay:
        taken = true;
        rolled = true;
        Save(1, 0);  // the day that ended
        DayFileOpen_ = 1;
        // The new day may have a file already (the station's date was set back to a
        // day that was recorded): continue it rather than save over it.
        LoadTodayAtStart(*WxData);
        break;
      case TIngestResult::Taken:
        taken = true;
        if (!DayFileOpen_) {
          DayFileOpen_ = 1;
          LoadTodayAtStart(*WxData);  // continue today after a restart
          Archive.FirstRecord(*WxData);
        } else if (WxData->LastSlot != slotBefore) {
          slotDone = true;
        }
        break;
      case TIngestResult::NotTaken: break;
    }
    // A finished slot goes to the archive as its day file is saved.
    if (outcome.Result != TIngestResult::NotTaken) Archive.Taken(*WxData);
  }
  if (!taken) return;
  Feed_.Taken();
  // Each finished slot goes to disk at once, so a crash or power cut costs at most the
  // slot in progress.
  if (slotDone) Save(0, 0);
  Readouts.Refresh();
  Graphs.Update(rolled);
}

bool TStationLink::OpenDay() { return LoadDayReport(Owner, *WxData, 0, 1) != 0; }

void TStationLink::SaveDay() { Save(0, 1); }

// Quiet in the window; the save has said why on standard error.
bool TStationLink::SaveAtEnd() { return !DayFileOpen_ || Save(0, 0); }

void TStationLink::SaveBeforeLoss() {
  if (DayFileOpen_) ++(WxData->SaveDay(0) ? Counts.SavesDone : Counts.SavesFailed);
}

int16 TStationLink::Save(int which, int report) {
  const int16 ok = SaveDayReport(Owner, *WxData, which, report);
  ++(ok ? Counts.SavesDone : Counts.SavesFailed);
  return ok;
}
