// The station feed: runs whenever at least 42 bytes wait on the station's port and
// takes every complete record into the weather state.
#include "app/station_window.h"
#include "app/supervisor_state.h"
#include "platform/comm.h"
#include "serial/comm_port.h"
#include "weather/day_report.h"
#include "weather/wxdata.h"

void TStationWindow::OnCommNotify(int16 device, uint16 bits) {
  if (NotifyBusy) return;
  TBusyGuard busy(NotifyBusy);

  if (!(bits & CN_RECEIVE) || StationPort < 0 || Ports[StationPort] == nullptr ||
      device != Ports[StationPort]->DeviceId)
    return;

  bool taken = false;
  bool rolled = false;
  TCommPort* station = Ports[StationPort];
  while (station->ReadLine()) {
    switch (WxData->Ingest(station->GetLine())) {
      case 2:
        taken = true;
        rolled = true;
        SaveDayReport(this, *WxData, 1, 0);  // the day that ended
        DayFileOpen = 1;
        break;
      case 1:
        taken = true;
        if (!DayFileOpen) {
          DayFileOpen = 1;
          LoadDayReport(this, *WxData, 0, 0);  // continue today after a restart
        }
        break;
      default: break;
    }
  }
  if (!taken) return;
  WxData->InvalidateReadouts();
  UpdateGraphs(rolled);
}
