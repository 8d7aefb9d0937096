// The station feed: runs whenever at least 42 bytes wait on the station's port and
// takes every complete record into the weather state.
#include "app/station_window.h"
#include "app/supervisor_state.h"
#include "platform/comm.h"
#include "serial/comm_port.h"
#include "app/day_report.h"
#include "platform/msgbox.h"
#include "ui/readout_panel.h"
#include "weather/wxdata.h"

void TStationWindow::OnCommNotify(int16 device, uint16 bits) {
  if (NotifyBusy) return;
  TBusyGuard busy(NotifyBusy);

  if (!(bits & CN_RECEIVE) || StationPort < 0 || Ports[StationPort] == nullptr ||
      device != Ports[StationPort]->DeviceId)
    return;

  bool taken = false;
  bool rolled = false;
  bool slotDone = false;
  TCommPort* station = Ports[StationPort];
  while (station->ReadLine()) {
    int16 slotBefore = WxData->LastSlot;
    const TIngestOutcome outcome = WxData->Ingest(station->GetLine());
    // Shown from the message loop, so that records keep coming meanwhile.
    if (outcome.ClockMismatch)
      PostMessageBox(this, "WX station time does not match computer time.  Date recorded may be incorrect.",
                     "Time Mismatch", MB_OK | MB_ICONEXCLAMATION);
    switch (outcome.Result) {
      case TIngestResult::NewDay:
        taken = true;
        rolled = true;
        SaveDayReport(this, *WxData, 1, 0);  // the day that ended
        DayFileOpen = 1;
        // The new day may have a file already (the station's date was set back to a
        // day that was recorded): continue it rather than save over it.
        LoadTodayAtStart(*WxData);
        break;
      case TIngestResult::Taken:
        taken = true;
        if (!DayFileOpen) {
          DayFileOpen = 1;
          LoadTodayAtStart(*WxData);  // continue today after a restart
        } else if (WxData->LastSlot != slotBefore) {
          slotDone = true;
        }
        break;
      case TIngestResult::NotTaken: break;
    }
  }
  if (!taken) return;
  // Each finished slot goes to disk at once, so a crash or power cut costs at most the
  // slot in progress.
  if (slotDone) SaveDayReport(this, *WxData, 0, 0);
  Readouts->Refresh();
  UpdateGraphs(rolled);
}
