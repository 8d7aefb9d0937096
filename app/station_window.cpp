#include "app/station_window.h"

#include <cstdio>
#include <cstring>

#include "aprs/aprs_config.h"
#include "app/comm_problem_box.h"
#include "app/day_report.h"
#include "app/supervisor_state.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dir_lock.h"
#include "platform/metrics.h"
#include "platform/msgbox.h"
#include "resources/resources.h"
#include "serial/comm_port.h"
#include "serial/port_mask.h"
#include "ui/graph_dialog.h"
#include "ui/readout_panel.h"
#include "ui/text_line.h"
#include "weather/wxdata.h"

const int16 BaudTable[4] = {1200, 2400, 4800, 9600};

namespace {
TD3WindowAttr TextLineAttr(int16 y, int16 h, const char* className) {
  constexpr int16 TextLineWidth = 454;  // pixels, one less than the window's width
  return FramedWindowAttr(0, y, TextLineWidth, h, className);
}
}  // namespace

TStationWindow::TStationWindow(TWindow* parent, const char* title) : TWindow(parent, title) {
  AssignMenu("MainMenu");
  WxData = new TWxData;
  Readouts = new TReadoutPanel(this, *WxData);
  CommProblems = new TCommProblemBox(this);
  StatusLine = new TTextLine(this, "Status", TextLineAttr(140, 19, "StatusText"));
  TncLine = new TTextLine(this, "TNCoutput", TextLineAttr(100, 39, "TNCText"));
  Attr.W = 455;
  Attr.H = GetSystemMetrics(TMetric::CaptionHeight) + GetSystemMetrics(TMetric::MenuHeight) + 160;
  // A fixed size: no sizing border and no maximize box.
  Attr.Style = WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
}

void TStationWindow::GetWindowClass(TWindowClass& wc) {
  wc.Background = RGB(255, 255, 255);
  wc.IconName = "SkelvaneIcon";
}

TStationWindow::~TStationWindow() {
  KillTimer(1);
  // Quiet in the window; the save has said why on standard error.
  if (DayFileOpen && !SaveDayReport(this, *WxData, 0, 0)) SetExitCode(1);
  delete WindGraph;
  delete IndoorGraph;
  delete OutdoorGraph;
  delete PressureGraph;
  delete TncLine;
  delete StatusLine;
  delete Readouts;
  delete WxData;
  delete Config;
  for (TCommPort*& port : Ports) {
    delete port;
    port = nullptr;
  }
  delete CommProblems;
  delete Lock;
  DestroyPeer();
}

// The day files, the profile and the log of one directory belong to one program: a
// second one started there would save over the first one's day.
bool TStationWindow::LockDirectory() {
  Lock = new TDirectoryLock("SKELVANE.LCK");
  if (Lock->State == TDirectoryLock::Unavailable)
    std::fprintf(stderr, "skelvane: cannot lock SKELVANE.LCK (%s); running without the lock\n",
                 std::strerror(Lock->Error));
  if (Lock->State != TDirectoryLock::HeldElsewhere) return true;
  std::fprintf(stderr, "skelvane: already running in this directory; ending\n");
  SetExitCode(1);
  MessageBox(this, "Skelvane is already running in this directory.", "Error", MB_OK | MB_ICONSTOP);
  CloseWindow();
  return false;
}

void TStationWindow::SetupWindow() {
  TWindow::SetupWindow();
  if (!LockDirectory()) return;
  TPortMask mask(1, 4);
  PortMask = mask.Mask;
  if (PortMask == 0) {
    MessageBox(this, "There are no available COM ports.  No Wx station!", "Error",
               MB_OK | MB_ICONSTOP);
    CloseWindow();
    return;
  }
  ScanState = SeekStation;
  PortsLeft = 0;
  for (int n = 1; (1 << (n - 1)) <= PortMask; ++n) {
    if (PortMask & (1 << (n - 1))) {
      // A channel that failed to open has said so and stays, yielding no lines.
      Ports[n - 1] = new TCommPort(1024, static_cast<int16>(n), BaudTable[1], this, CommProblems);
      ++PortsLeft;
    }
  }
  if (!SetTimer(1, 500)) {
    MessageBox(this, "There are no available Windows Timers.  Skelvane cannot continue!",
               "Error", MB_OK | MB_ICONSTOP);
    CloseWindow();
    return;
  }
  StatusLine->SetText("Scanning for WX station COM port.");
}

void TStationWindow::EvTimer(int id) {
  if (id == 1) OnTimer();
}

void TStationWindow::EvCommNotify(int16 device, uint16 bits) { OnCommNotify(device, bits); }

void TStationWindow::EvDisplayLost() {
  std::fprintf(stderr, "skelvane: the display was lost; saving the day and ending\n");
  if (DayFileOpen) WxData->SaveDay(0);
}

void TStationWindow::EvCommand(int id) {
  switch (id) {
    case CM_FILEOPEN: OnOpen(); break;
    case CM_FILESAVE: OnSave(); break;
    case CM_HELPABOUT: OnAbout(); break;
    case CM_GRAPHPRESSURE:
    case CM_GRAPHOUTDOOR:
    case CM_GRAPHINDOOR:
    case CM_GRAPHWIND: OnGraph(id); break;
    case CM_TNCINFO: OnTncInfo(); break;
    case CM_USERDATA: OnUserData(); break;
    case CM_EXIT: CloseWindow(); break;
    default: break;
  }
}

void TStationWindow::OnOpen() {
  // The graphs show the day that was read.
  if (LoadDayReport(this, *WxData, 0, 1)) RescaleGraphs();
}

void TStationWindow::OnSave() { SaveDayReport(this, *WxData, 0, 1); }

void TStationWindow::OnAbout() {
  TDialog about(this, "HelpAboutDialog");
  about.Execute();
}
