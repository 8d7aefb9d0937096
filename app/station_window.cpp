// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/station_window.h"

#include <cstdio>
#include <cstring>

#include "app/air_schedule.h"
#include "app/archive_link.h"
#include "app/aprs_is_link.h"
#include "app/busy_guard.h"
#include "app/climate_reports.h"
#include "app/com_ports.h"
#include "app/command_tnc.h"
#include "app/graph_set.h"
#include "app/kiss_tnc.h"
#include "app/kiss_wire.h"
#include "app/mqtt_link.h"
#include "app/port_watch.h"
#include "app/station_link.h"
#include "app/tnc_search.h"
#include "app/web_link.h"
#include "aprs/aprs_config.h"
#include "aprs/aprs_is_dialog.h"
#include "aprs/tnc_choice.h"
#include "aprs/tnc_kind_dialog.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/dir_lock.h"
#include "platform/metrics.h"
#include "platform/msgbox.h"
#include "resources/resources.h"
#include "serial/comm_port.h"
#include "serial/port_mask.h"
#include "ui/readout_panel.h"
#include "ui/text_line.h"
#include "weather/archive_calendar.h"
#include "weather/wxdata.h"
#include "web/station_view.h"

namespace {
TD3WindowAttr TextLineAttr(int16 y, int16 h, const char* className) {
  constexpr int16 TextLineWidth = 454;  // pixels, one less than the window\'s width
  return FramedWindowAttr(0, y, TextLineWidth, h, className);
}

// A port that is there, probed so that an absent one raises no box.
bool Present(int16 index) {
  const auto n = static_cast<uint16>(index + 1);
  return TPortMask(n, n).Mask != 0;
}
constexpr const char NoPortsText[] = "There are no available COM ports.  No Wx station!";
}  // namespace

TStationWindow::TStationWindow(TWindow* parent, const char* title) : TWindow(parent, title) {
  AssignMenu("MainMenu");
  WxData_ = new TWxData;
  Readouts_ = new TReadoutPanel(this, *WxData_);
  StatusLine_ = new TTextLine(this, "Status", TextLineAttr(140, 19, "StatusText"));
  TncLine_ = new TTextLine(this, "TNCoutput", TextLineAttr(100, 39, "TNCText"));
  Attr.W = 455;
  Attr.H = GetSystemMetrics(TMetric::CaptionHeight) + GetSystemMetrics(TMetric::MenuHeight) + 160;
  // A fixed size: no sizing border and no maximize box.
  Attr.Style = WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  Ports_ = std::make_unique<TComPorts>(this);
  Watch = std::make_unique<TPortWatch>(*Ports_, *StatusLine_, Counters_.Counts, Feed_);
  Graphs_ = std::make_unique<TGraphSet>(*this, *WxData_);
  Archive_ = std::make_unique<TArchiveLink>([this](const char* text) { Watch->ShowStatus(text); });
  Station_ = std::make_unique<TStationLink>(this, *Ports_, *Watch, Ticks, WxData_, *Readouts_, *Graphs_,
                                            Counters_.Counts, Feed_, *Archive_);
  Search_ = std::make_unique<TTncSearch>(*Ports_, *Station_, *StatusLine_, Ticks);
  Schedule_ = std::make_unique<TAirSchedule>();
  Choice_ = std::make_unique<TTncChoice>();
  Web_ = std::make_unique<TWebLink>([this] { return View(); });
  AprsIs_ = std::make_unique<TAprsIsLink>(this, *WxData_, *Watch, *StatusLine_);
  Mqtt_ = std::make_unique<TMqttLink>([this] { return View(); });
  Watch->SetExtraLine([this] {
    const std::string aprsIs = AprsIs_->StatusText(), mqtt = Mqtt_->StatusText();
    return aprsIs.empty() || mqtt.empty() ? aprsIs + mqtt : aprsIs + "; " + mqtt;
  });
  Climate_ = std::make_unique<TClimateReports>(
      *this, [this] { return Archive_->Reader(); }, [this] { return ReportStation(); });
}

void TStationWindow::GetWindowClass(TWindowClass& wc) {
  wc.Background = RGB(255, 255, 255);
  wc.IconName = "SkelvaneIcon";
}

TStationWindow::~TStationWindow() {
  KillTimer(SupervisorTimerId);
  // No request may look at what goes next.
  Web_.reset();
  AprsIs_.reset();
  Mqtt_.reset();
  if (!Station_->SaveAtEnd()) SetExitCode(1);
  // The dialogs and lines go while the window's peer and the day they show still exist.
  Graphs_.reset();
  delete TncLine_;
  delete StatusLine_;
  delete Readouts_;
  delete WxData_;
  Tnc_.reset();
  Ports_.reset();
  Lock.reset();
  DestroyPeer();
}

// The day files, the profile and the log of one directory belong to one program: a
// second one started there would save over the first one's day.
bool TStationWindow::LockDirectory() {
  Lock = std::make_unique<TDirectoryLock>("SKELVANE.LCK");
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
  Archive_->Start(ProfilePathIn(""));
  Web_->Start(ProfilePathIn(""));
  AprsIs_->Start(ProfilePathIn(""));
  Mqtt_->Start(ProfilePathIn(""));
  *Choice_ = ReadTncChoice(ProfilePathIn(""));
  const uint16 mask = FreePorts();
  if (mask == 0) {
    StationNotFound(NoPortsText);
    if (CloseRequested()) return;
  } else {
    ScanState_ = SeekStation;
    PortsLeft_ = Ports_->OpenAll(mask);
  }
  if (!SetTimer(SupervisorTimerId, TickPeriodMs)) {
    MessageBox(this, "There are no available Windows Timers.  Skelvane cannot continue!",
               "Error", MB_OK | MB_ICONSTOP);
    SetExitCode(1);
    CloseWindow();
    return;
  }
  if (ScanState_ == SeekStation) StatusLine_->SetText("Scanning for WX station COM port.");
}

// A KISS TNC's port is named, never searched: it is left to the TNC link.
uint16 TStationWindow::FreePorts() const {
  uint16 mask = 0;
  for (int16 i = 0; i < ComPortCount; ++i)
    if (i != Choice_->KissComIndex() && Present(i)) mask = static_cast<uint16>(mask | (1u << i));
  return mask;
}

// The window program ends; unattended, the ports close and the search begins again in
// a few seconds, while the links that need no station (the web page) stay up.
void TStationWindow::StationNotFound(const char* text) {
  MessageBox(this, text, "Error", MB_OK | MB_ICONSTOP);
  if (!Unattended()) {
    CloseWindow();
    return;
  }
  for (int16 i = 0; i < ComPortCount; ++i) Ports_->Close(i);
  PortsLeft_ = 0;
  ScanState_ = AwaitStation;
  StationSearchIn_ = StationSearchAgainTicks;
  StatusLine_->SetText("Wx station not found.  Looking again.");
}

// Without a free port yet, the wait begins again: the box was raised when it began.
void TStationWindow::SeekStationAgain() {
  StationSearchIn_ = StationSearchAgainTicks;
  const uint16 mask = FreePorts();
  if (mask == 0) return;
  ScanState_ = SeekStation;
  PortsLeft_ = Ports_->OpenAll(mask);
  Ticks.Restart();
  StatusLine_->SetText("Scanning for WX station COM port.");
}

// Every tick finds the station, then searches for the TNC, then runs the TNC's tick or
// shows the daily summary lines in turn; all along the links watch their ports.
void TStationWindow::OnTimer() {
  // Ahead of the guard: a dialog held open inside a tick must not keep the station away.
  Station_->Watch(ScanState_ == Running);
  Web_->Poll();
  AprsIs_->Tick();
  Mqtt_->Tick();
  if (TickBusy_) return;
  TBusyGuard busy(TickBusy_);
  Archive_->Tick(*WxData_);

  if (ScanState_ == AwaitStation) {
    if (--StationSearchIn_ <= 0) SeekStationAgain();
    return;
  }
  if (ScanState_ == Running && TncSearchIn_ > 0 && --TncSearchIn_ == 0) {
    SearchTncAgain();
    return;
  }

  // Timeout phase.
  if (Ticks.Count() >= SearchTimeoutTicks) {
    if (ScanState_ == SeekStation) {
      StationNotFound("Wx station was not found!");
      return;
    }
    if (ScanState_ == SeekTnc) {
      if (!Search_->NextSpeed()) NoTncFound();
      return;
    }
    if (Ticks.Count() == StatusLineTicks) Watch->ShowStatus("");
  }

  if (ScanState_ == SeekStation) {
    const int16 port = Station_->Seek();
    if (port >= 0) {
      StationFound(port);
      return;  // no end phase: no probe in this tick, the count stays 0
    }
  } else if (ScanState_ == SeekTnc) {
    Search_->Scan([this](int16 port) { TncFound(port); });
  } else if (Tnc_ && !Tnc_->Lost()) {
    Tnc_->Tick();
  } else if (Ticks.Count() >= StatusLineTicks) {
    // Running without a TNC, or while it is lost.
    Watch->ShowNextLine(*WxData_);
    Ticks.Restart();
  }

  // End phase. A TNC lost while its tick read it is told in the same tick.
  if (ScanState_ == SeekTnc) Search_->Probe();
  if (Tnc_) Tnc_->WatchPort();
  Ticks.Advance();
}

void TStationWindow::StationFound(int16 port) {
  Station_->Found(port);
  --PortsLeft_;
  if (Choice_->Mode == TTncMode::Kiss) {
    KissChosen();
  } else if (PortsLeft_ == 0) {
    StatusLine_->SetText("Found WX station COM port.  No TNC port.");
    NoTncFound();
    Ticks.Restart();
  } else {
    StatusLine_->SetText("Found WX station COM port.  Scanning for TNC COM port.");
    ScanState_ = SeekTnc;
    Ticks.Restart();
    Search_->Start();
  }
  Station_->StartFeed();
}

// Unattended, the search for a command-mode TNC begins again in a minute, and so on
// until one answers.
void TStationWindow::NoTncFound() {
  ScanState_ = Running;
  if (Unattended()) TncSearchIn_ = TncSearchAgainTicks;
}

// The TNC's further lines of this tick are dropped.
void TStationWindow::TncFound(int16 port) {
  Tnc_ = std::make_unique<TCommandTnc>(Surroundings(), *Ports_, port);
  StatusLine_->SetText("Found TNC.");
  ScanState_ = Running;
  Ticks.Restart();
  Search_->CloseAllBut(port);
  Tnc_->Start();
}

// No search: the ports that are not the station's close, and the TNC named is used.
void TStationWindow::KissChosen() {
  Search_->CloseAllBut(-1);
  ScanState_ = Running;
  Ticks.Restart();
  std::unique_ptr<TKissWire> wire = MakeKissWire(*Choice_, *Ports_);
  if (!wire) {
    StatusLine_->SetText("Found WX station COM port.  No TNC port.");
    return;
  }
  StatusLine_->SetText(("Found WX station COM port.  KISS TNC on " + Choice_->PortText + ".").c_str());
  Tnc_ = std::make_unique<TKissTnc>(Surroundings(), std::move(wire));
  Tnc_->Start();
}

void TStationWindow::EvTimer(int id) {
  if (id == SupervisorTimerId) OnTimer();
}

void TStationWindow::EvCommNotify(int16 device, uint16 bits) { OnCommNotify(device, bits); }

void TStationWindow::OnCommNotify(int16 device, uint16 bits) { Station_->OnCommNotify(device, bits); }

void TStationWindow::EvDisplayLost() {
  std::fprintf(stderr, "skelvane: the display was lost; saving the day and ending\n");
  Station_->SaveBeforeLoss();
}

void TStationWindow::EvCommand(int id) {
  switch (id) {
    case CM_FILEOPEN: OnOpen(); break;
    case CM_FILESAVE: OnSave(); break;
    case CM_CLIMATEREPORT: OnClimateReport(); break;
    case CM_HELPABOUT: OnAbout(); break;
    case CM_GRAPHPRESSURE:
    case CM_GRAPHOUTDOOR:
    case CM_GRAPHINDOOR:
    case CM_GRAPHWIND: Graphs_->OnGraph(id); break;
    case CM_TNCINFO: OnTncInfo(); break;
    case CM_USERDATA: OnUserData(); break;
    case CM_TNCKIND: OnTncKind(); break;
    case CM_APRSIS: OnAprsIs(); break;
    case CM_TNCSEARCH: OnTncSearch(); break;
    case CM_EXIT: CloseWindow(); break;
    default: break;
  }
}

void TStationWindow::OnOpen() {
  // The graphs show the day that was read.
  if (Station_->OpenDay()) Graphs_->Rescale();
}

void TStationWindow::OnSave() { Station_->SaveDay(); }

void TStationWindow::OnAbout() {
  TDialog about(this, "HelpAboutDialog");
  about.Execute();
}

// Both do nothing without a TNC.
void TStationWindow::OnTncInfo() {
  if (Tnc_) Tnc_->EditTncInfo();
}

void TStationWindow::OnUserData() {
  if (Tnc_) Tnc_->EditUserData();
}

void TStationWindow::OnTncKind() {
  if (EditTncKind(this, Station_->Port())) TncChosen(ReadTncChoice(ProfilePathIn("")));
}

// The link is taken up anew with what was written, or ends when the server was emptied.
TReportStation TStationWindow::ReportStation() const {
  const TAprsConfig* config = Config();
  if (!config) return ProfileReportStation(ProfilePathIn(""));  // no TNC yet
  return {config->Callsign, std::string(config->Latitude) + " " + config->Longitude};
}

// At the station's month; before its first record, at the computer's.
void TStationWindow::OnClimateReport() {
  const TWxData& wx = *WxData_;
  if (wx.Year.Value > 0) {
    const TCalendarDate today = DateOf({wx.Year.Value, wx.Date.Value});
    Climate_->Open(today.Year, today.Month);
    return;
  }
  const TLocalTime now = GetLocalTime();
  const int year = now.YearsSince1900 + 1900;
  Climate_->Open(year, DateOf({static_cast<int16>(year), static_cast<int16>(now.YearDay)}).Month);
}

void TStationWindow::OnAprsIs() {
  if (EditAprsIs(this)) AprsIs_->Start(ProfilePathIn(""));
}

// Settings / Search for TNC: the search of the start again (a KISS TNC is taken up
// again), for a TNC switched on later; nothing while a search still runs.
void TStationWindow::OnTncSearch() {
  if (ScanState_ != Running) return;
  DropTnc();
  if (Choice_->Mode == TTncMode::Kiss)
    KissChosen();
  else
    SearchTncAgain();
}

namespace {
bool SameTnc(const TTncChoice& a, const TTncChoice& b) {
  return a.Mode == b.Mode && a.Wire == b.Wire && a.ComIndex == b.ComIndex && a.Baud == b.Baud && a.Host == b.Host &&
         a.TcpPort == b.TcpPort;
}
}  // namespace

// The schedule is the window's, not the link's: what was sent stays sent, and what fell
// due while there was no link goes out once the new one is up, as after a loss.
void TStationWindow::TncChosen(const TTncChoice& choice) {
  // The same TNC, working or sought: nothing to take up anew.
  if (SameTnc(*Choice_, choice) && (Tnc_ || ScanState_ != Running)) return;
  const int16 oldKissPort = Choice_->KissComIndex();
  *Choice_ = choice;
  // The station search to come leaves the KISS TNC's port out.
  if (ScanState_ == AwaitStation) return;
  const int16 kissPort = choice.KissComIndex();
  if (ScanState_ == SeekStation) {
    // The station is sought on every port but the KISS TNC's; the rest waits for it.
    if (oldKissPort >= 0 && oldKissPort != kissPort) {
      Ports_->Reopen(oldKissPort, OpeningSpeed);
      ++PortsLeft_;
    }
    if (kissPort >= 0 && kissPort != oldKissPort && (*Ports_)[kissPort]) {
      Ports_->Close(kissPort);
      --PortsLeft_;
    }
    return;
  }
  DropTnc();
  if (choice.Mode == TTncMode::Kiss)
    KissChosen();
  else
    SearchTncAgain();
}

// The TNC's port closes (a TCP connection closes with its link), its loss is forgotten
// and the TNC menu waits for the next TNC's settings.
void TStationWindow::DropTnc() {
  const int16 port = Tnc_ ? Tnc_->Port() : -1;
  Tnc_.reset();
  TncSearchIn_ = 0;
  if (port >= 0) Ports_->Close(port);
  Watch->Forget(TLinkKind::Tnc);
  EnableMenuItem(CM_TNCINFO, false);
  EnableMenuItem(CM_USERDATA, false);
}

// Every port there but the station's is a candidate again, opened as at set-up.
void TStationWindow::SearchTncAgain() {
  TncSearchIn_ = 0;
  PortsLeft_ = 0;
  for (int16 i = 0; i < ComPortCount; ++i) {
    if (i == Station_->Port()) continue;
    if (!(*Ports_)[i]) {
      if (!Present(i)) continue;
      Ports_->Reopen(i, OpeningSpeed);
    }
    ++PortsLeft_;
  }
  Ticks.Restart();
  if (PortsLeft_ == 0) {
    StatusLine_->SetText("No TNC port.");
    NoTncFound();
    return;
  }
  StatusLine_->SetText("Scanning for TNC COM port.");
  ScanState_ = SeekTnc;
  Search_->Start();
}

TStationView TStationWindow::View() const {
  TStationView view;
  view.Wx = WxData_;
  view.Status = StatusLine_->GetText();
  view.Summary = WxData_->SummaryText;
  view.Counts = Counters_.Counts;
  const int16 station = StationPort();
  if (station >= 0 && (*Ports_)[station]) view.Counts.LinesDropped = (*Ports_)[station]->LinesDropped;
  view.Sent = Counters_.Sent.Frames();
  view.Heard = Counters_.Heard.Frames();
  view.Feed = Feed_.State();
  view.LastRecordTime = Feed_.LastRecordTime();
  view.AprsIs = AprsIs_->View();
  view.Station = ReportStation();
  view.Archive = Archive_->Reader();
  view.Summaries = Archive_->Summaries();
  if (Mqtt_) view.Mqtt = Mqtt_->View();
  return view;
}

TTncSurroundings TStationWindow::Surroundings() {
  return {*this, *Watch, Ticks, *StatusLine_, *TncLine_, *WxData_, *Schedule_, Counters_};
}

TCommandTnc* TStationWindow::CommandTnc() const { return dynamic_cast<TCommandTnc*>(Tnc_.get()); }

int16 TStationWindow::StationPort() const { return Station_->Port(); }

int16 TStationWindow::TncPort() const { return Tnc_ ? Tnc_->Port() : -1; }

bool TStationWindow::StationLost() const { return Watch->Lost(TLinkKind::Station); }

bool TStationWindow::TncLost() const { return Watch->Lost(TLinkKind::Tnc); }

TAprsConfig* TStationWindow::Config() const { return Tnc_ ? &Tnc_->Config() : nullptr; }

int16 TStationWindow::ConverseMode() const {
  const TCommandTnc* tnc = CommandTnc();
  return tnc ? tnc->ConverseMode : 0;
}
