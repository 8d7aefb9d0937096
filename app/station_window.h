// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: holds the menus, the supervisor timer and the dispatch of each tick
// to the link that is due, and owns every long-lived object. The station link, the TNC
// search, the TNC link, the port watch and the graph set each keep their own state.
#pragma once
#include <memory>

#include "app/feed_watch.h"
#include "app/station_counters.h"
#include "app/tick_counter.h"
#include "platform/window.h"

class TAirSchedule;
class TAprsIsLink;
class TMqttLink;
class TAprsConfig;
class TComPorts;
class TCommandTnc;
class TDirectoryLock;
class TGraphSet;
class TPortWatch;
class TReadoutPanel;
class TArchiveLink;
class TClimateReports;
class TStationLink;
class TTextLine;
class TTncLink;
class TTncSearch;
struct TTncChoice;
struct TTncSurroundings;
class TWebLink;
class TWxData;
struct TStationView;
struct TReportStation;

// What the tick seeks: the station first, then the TNC; then both links run. Unattended,
// a station search that gave up waits a little and begins again.
enum TScanState : int16 { Running = 0, SeekStation = 1, SeekTnc = 2, AwaitStation = 3 };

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

  // The supervisor tick, every TickPeriodMs.
  void OnTimer();
  // The station's feed; every other device and bit is ignored.
  void OnCommNotify(int16 device, uint16 bits);

  // What the window holds, for those who look in from outside.
  TScanState ScanState() const { return ScanState_; }
  int16 PortsLeft() const { return PortsLeft_; }
  int16 TickCount() const { return Ticks.Count(); }
  bool TickBusy() const { return TickBusy_ != 0; }
  const TComPorts& Ports() const { return *Ports_; }
  const TPortWatch& PortWatch() const { return *Watch; }
  TTextLine* StatusLine() const { return StatusLine_; }
  TTextLine* TncLine() const { return TncLine_; }
  TWxData* WxData() const { return WxData_; }
  TReadoutPanel* Readouts() const { return Readouts_; }
  TStationLink& Station() const { return *Station_; }
  TGraphSet& Graphs() const { return *Graphs_; }
  TAirSchedule& Schedule() const { return *Schedule_; }
  const TStationCounters& Counters() const { return Counters_; }
  // What the web page shows: the window's state as it stands.
  TStationView View() const;
  TWebLink& Web() const { return *Web_; }
  TAprsIsLink& AprsIs() const { return *AprsIs_; }
  TArchiveLink& Archive() const { return *Archive_; }
  TClimateReports& ClimateReports() const { return *Climate_; }
  TMqttLink& Mqtt() const { return *Mqtt_; }
  // Null until the TNC is found.
  TTncLink* Tnc() const { return Tnc_.get(); }
  TCommandTnc* CommandTnc() const;
  // Shorthands over the links.
  int16 StationPort() const;
  int16 TncPort() const;
  bool StationLost() const;
  bool TncLost() const;
  TAprsConfig* Config() const;
  int16 ConverseMode() const;
  const TTncChoice& Choice() const { return *Choice_; }
  // Ticks until the next search for a command-mode TNC, 0 while none is due.
  int16 TncSearchDue() const { return TncSearchIn_; }
  // The operator chose the TNC anew: the link of the moment is let go and the TNC chosen
  // taken up, while the schedule carries on.
  void TncChosen(const TTncChoice& choice);

protected:
  // Nobody is there to start the program again: a search that gave up begins again
  // (the station's every few seconds, the TNC's every minute) instead of ending there.
  virtual bool Unattended() const { return false; }

private:
  bool LockDirectory();
  void StationFound(int16 port);
  void TncFound(int16 port);
  void KissChosen();
  // What a TNC link works with.
  TTncSurroundings Surroundings();
  // The COM ports there to be searched for the station (bit 0 COM1).
  uint16 FreePorts() const;
  void StationNotFound(const char* text);
  void SeekStationAgain();
  void NoTncFound();
  void DropTnc();
  void SearchTncAgain();
  void OnTncSearch();
  void OnOpen();
  void OnSave();
  void OnAbout();
  void OnTncInfo();
  void OnUserData();
  void OnTncKind();
  void OnAprsIs();
  void OnClimateReport();
  // The name and position the reports carry, from the station values.
  TReportStation ReportStation() const;

  TScanState ScanState_ = Running;
  int16 PortsLeft_ = 0;  // open ports not known as the station's
  int16 TickBusy_ = 0;
  int16 StationSearchIn_ = 0;  // ticks, while AwaitStation
  int16 TncSearchIn_ = 0;      // ticks, unattended and without a command-mode TNC
  TTickCounter Ticks;
  TStationCounters Counters_;
  TFeedWatch Feed_;  // the station link's, read by the port watch and the page
  TWxData* WxData_ = nullptr;       // owned
  TReadoutPanel* Readouts_ = nullptr;  // owned
  TTextLine* StatusLine_ = nullptr;  // owned
  TTextLine* TncLine_ = nullptr;     // owned
  std::unique_ptr<TDirectoryLock> Lock;  // held from set-up to destruction
  std::unique_ptr<TComPorts> Ports_;
  std::unique_ptr<TPortWatch> Watch;
  std::unique_ptr<TGraphSet> Graphs_;
  std::unique_ptr<TArchiveLink> Archive_;  // opened at set-up; outlives the station link that feeds it
  std::unique_ptr<TStationLink> Station_;
  std::unique_ptr<TTncSearch> Search_;
  std::unique_ptr<TAirSchedule> Schedule_;
  std::unique_ptr<TTncLink> Tnc_;
  std::unique_ptr<TTncChoice> Choice_;  // read at set-up, and after the TNC kind dialog
  std::unique_ptr<TWebLink> Web_;       // serves from set-up to destruction
  std::unique_ptr<TAprsIsLink> AprsIs_;  // reports to the internet, from set-up to destruction
  std::unique_ptr<TClimateReports> Climate_;  // File / Climate report...
  std::unique_ptr<TMqttLink> Mqtt_;      // the readings to an MQTT broker, likewise
};
