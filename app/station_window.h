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

// Serial speeds: every port opens at entry 1; the TNC search walks all four.
extern const int16 BaudTable[4];

enum : int16 { Running = 0, SeekStation = 1, SeekTnc = 2 };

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
  int16 DayFileOpen = 0;
  TTextLine* StatusLine = nullptr;
  TAprsConfig* Config = nullptr;
  int16 TncBaudIndex = 0;
  int16 TncPort = -1;
  TTextLine* TncLine = nullptr;
  int16 StationPort = -1;

private:
  bool LockDirectory();
  TDirectoryLock* Lock = nullptr;  // owned; held from set-up to destruction
  void StationFound(int16 port);
  void ReopenCandidates(int16 speedIndex);
  void PokeTnc();
  void ProbeCandidates();
  void TncSearchTimeout();
  void TncFound(int16 port);
  void TncCycle();
  void QueryAnswered();
  void SendToAir(const char* text);
  bool IsCandidate(int i) const { return Ports[i] != nullptr && i != StationPort; }
  // Keeps every graph dialog that exists current after a batch of records.
  void UpdateGraphs(bool rolled);
  void RescaleGraphs();
};
