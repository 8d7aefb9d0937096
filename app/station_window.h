// The main window: owns every long-lived object, probes the ports, runs the
// supervisor tick and the station feed, and dispatches the menu commands.
#pragma once
#include "platform/window.h"

class TCommPort;
class TWxData;
class TTextLine;
class TGraphDialog;
class TAprsConfig;
class TDirectoryLock;
class TReadoutPanel;
class TCommProblemBox;

// Serial speeds: every port opens at entry 1; the TNC search walks all four.
extern const int16 BaudTable[4];

enum : int16 { Running = 0, SeekStation = 1, SeekTnc = 2 };

// A port whose line hung up, watched for its return.
struct TPortLoss {
  int16 Lost = 0;  // 1 from the tick that noticed the loss until the port works again
  int16 Wait = 0;  // ticks since the last attempt to reopen it
};

// Ticks between attempts to reopen a lost port (3 seconds).
constexpr int16 ReopenTicks = 6;

class TStationWindow : public TWindow {
public:
  TStationWindow(TWindow* parent, const char* title);
  ~TStationWindow() override;

  void SetupWindow() override;
  bool CanClose() override { return true; }
  void GetWindowClass(TWindowClass& wc) override;
  void EvTimer(int id) override;
  void EvCommand(int id) override;
  void EvCommNotify(int16 device, uint16 bits) override;
  void EvDisplayLost() override;

  void OnTimer();
  void OnCommNotify(int16 device, uint16 bits);
  void OnOpen();
  void OnSave();
  void OnAbout();
  // The four Graphs commands: show or hide the graph dialog of the command's row,
  // creating it on first use.
  void OnGraph(int id);
  void OnTncInfo();
  void OnUserData();

  // Members in declaration order; pointers own unless said otherwise.
  uint16 GraphsShown = 0;
  int16 PortsLeft = 0;
  uint16 PortMask = 0;
  TCommPort* Ports[4] = {};
  int16 ConverseMode = 0;
  TGraphDialog* PressureGraph = nullptr;
  TGraphDialog* IndoorGraph = nullptr;
  TGraphDialog* OutdoorGraph = nullptr;
  TGraphDialog* WindGraph = nullptr;
  int16 NextBeacon = -1;
  int16 NextWxReport = -1;
  int16 ScanState = Running;
  TWxData* WxData = nullptr;
  TReadoutPanel* Readouts = nullptr;
  int16 DayFileOpen = 0;
  TTextLine* StatusLine = nullptr;
  TAprsConfig* Config = nullptr;
  int16 TncBaudIndex = 0;
  int16 TncPort = -1;
  TTextLine* TncLine = nullptr;
  int16 StationPort = -1;
  TPortLoss StationLoss;
  TPortLoss TncLoss;

private:
  bool LockDirectory();
  TDirectoryLock* Lock = nullptr;  // owned; held from set-up to destruction
  TCommProblemBox* CommProblems = nullptr;  // owned; tells the operator of every port's problems
  void StationFound(int16 port);
  void ReopenCandidates(int16 speedIndex);
  void PokeTnc();
  void ProbeCandidates();
  void TncSearchTimeout();
  void TncFound(int16 port);
  void TncCycle();
  void QueryAnswered();
  void SendToAir(const char* text);
  // The station's and the TNC's port: a loss is told, and the port is reopened once
  // it can be. The station is watched on every tick, even one held up by a dialog.
  void WatchStation();
  void WatchTnc();
  // True on the tick on which the port works again.
  bool WatchPort(int16 index, TPortLoss& loss, const char* role, const char* after);
  // What the status line shows while a port is lost, null while both work.
  const char* LossText() const;
  // Shows text in the status line, or the loss while there is one.
  void ShowStatus(const char* text);
  int16 WatchBusy = 0;
  bool IsCandidate(int i) const { return Ports[i] != nullptr && i != StationPort; }
  // Keeps every graph dialog that exists current after a batch of records.
  void UpdateGraphs(bool rolled);
  void RescaleGraphs();
};
