// The supervisor tick: every 500 ms it finds the station, then searches for the
// TNC, then runs the TNC dialogue or shows the daily summary lines in turn; all along
// it watches the station's and the TNC's ports for a loss and their return.
#include <cstring>

#include "app/station_window.h"
#include "app/comm_problem_box.h"
#include "app/supervisor_state.h"
#include "platform/msgbox.h"
#include "serial/comm_port.h"
#include "ui/text_line.h"
#include "weather/logger_record.h"
#include "weather/wxdata.h"

void TStationWindow::OnTimer() {
  // Ahead of the guard: a dialog held open inside a tick must not keep the station away.
  WatchStation();
  if (TickBusy) return;
  TBusyGuard busy(TickBusy);

  // Timeout phase.
  if (TickCount >= 4) {
    if (ScanState == SeekStation) {
      MessageBox(this, "Wx station was not found!", "Error", MB_OK | MB_ICONSTOP);
      CloseWindow();
      return;
    }
    if (ScanState == SeekTnc) {
      TncSearchTimeout();
      return;
    }
    if (TickCount == 10) ShowStatus("");
  }

  if (ScanState == SeekStation || ScanState == SeekTnc) {
    // Scan phase: every port not yet known as the station's.
    for (int16 i = 0; i < 4; ++i) {
      if (Ports[i] == nullptr || i == StationPort) continue;
      while (Ports[i]->ReadLine()) {
        const char* line = Ports[i]->GetLine();
        if (StationPort == -1) {
          if (TLoggerRecord(line).Valid) {
            StationFound(i);
            return;  // no end phase: no probe in this tick, TickCount stays 0
          }
        } else if (TncPort == -1 && std::strstr(line, "cmd:") != nullptr) {
          TncFound(i);  // the TNC's further lines of this tick are dropped
        }
      }
    }
  } else if (TncPort >= 0 && !TncLoss.Lost) {
    TncCycle();
  } else if (TickCount >= 10) {
    // Running without a TNC, or while it is lost.
    ShowStatus(WxData->NextSummaryLine());
    TickCount = 0;
  }

  // End phase. A TNC lost while the cycle read it is told in the same tick.
  if (ScanState == SeekTnc) ProbeCandidates();
  WatchTnc();
  if (TickCount < 1000) ++TickCount;
}

void TStationWindow::StationFound(int16 port) {
  StationPort = port;
  --PortsLeft;
  if (PortsLeft == 0) {
    StatusLine->SetText("Found WX station COM port.  No TNC port.");
    ScanState = Running;
    TickCount = 0;
  } else {
    StatusLine->SetText("Found WX station COM port.  Scanning for TNC COM port.");
    ScanState = SeekTnc;
    TickCount = 0;
    TncBaudIndex = 0;
    ReopenCandidates(0);
    PokeTnc();
  }
  Ports[StationPort]->EnableNotification(42, -1);
}

// --- TNC search over the candidate ports ---

void TStationWindow::ReopenCandidates(int16 speedIndex) {
  for (int16 i = 0; i < 4; ++i) {
    if (!IsCandidate(i)) continue;
    delete Ports[i];
    Ports[i] = new TCommPort(1024, static_cast<int16>(i + 1), BaudTable[speedIndex], this, CommProblems);
  }
}

void TStationWindow::PokeTnc() {
  if (TncPort >= 0) {
    Ports[TncPort]->TransmitChar(0x03);
    return;
  }
  for (int i = 0; i < 4; ++i)
    if (IsCandidate(i)) Ports[i]->TransmitChar(0x03);
}

void TStationWindow::ProbeCandidates() {
  for (int i = 0; i < 4; ++i)
    if (IsCandidate(i)) Ports[i]->WriteString("ECHO\r");
}

void TStationWindow::TncSearchTimeout() {
  ++TncBaudIndex;
  if (TncBaudIndex < 4) {
    ReopenCandidates(TncBaudIndex);
    PokeTnc();
    TickCount = 0;
    return;
  }
  StatusLine->SetText("No TNC port found.");
  ScanState = Running;
  for (int i = 0; i < 4; ++i) {
    if (!IsCandidate(i)) continue;
    delete Ports[i];
    Ports[i] = nullptr;
  }
}
