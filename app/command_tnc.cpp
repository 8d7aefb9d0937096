#include "app/command_tnc.h"

#include <cstring>

#include "app/air_schedule.h"
#include "app/com_ports.h"
#include "app/command_mode.h"
#include "app/port_watch.h"
#include "app/tick_counter.h"
#include "aprs/aprs_config.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "serial/comm_port.h"
#include "ui/text_line.h"
#include "weather/wxdata.h"

TCommandTnc::TCommandTnc(TWindow& owner, TComPorts& ports, int16 port, TPortWatch& watch, TTickCounter& ticks,
                         TTextLine& status, TTextLine& tncLine, TWxData& wx, TAirSchedule& schedule)
    : Owner(owner),
      Ports(ports),
      TncPort(port),
      PortWatch(watch),
      Ticks(ticks),
      Status(status),
      TncLine(tncLine),
      Wx(wx),
      Schedule(schedule),
      Settings(std::make_unique<TAprsConfig>(&owner)),
      Setup(*Settings) {}

TCommandTnc::~TCommandTnc() = default;

void TCommandTnc::Start() {
  if (Setup.Querying()) Ports[TncPort]->WriteString(Setup.NextCommand());
}

bool TCommandTnc::Lost() const { return PortWatch.Lost(TLinkKind::Tnc); }

void TCommandTnc::Tick() {
  TCommPort* tnc = Ports[TncPort];
  while (tnc->ReadLine()) {
    const char* line = tnc->GetLine();
    TncLine.SetText(line);
    if (std::strcmp(line, WhatReply) == 0) ConverseMode = 0;
    const bool querying = Setup.Querying();
    const bool answered = querying && Setup.JudgeReply(line);
    if (querying) Hint.Line(line, answered);
    if (answered) QueryAnswered();
  }
  // A TNC that never gives an accepted reply (an empty setting, capitals) would hold
  // the station off the air for good: after a while the setting counts as not given.
  if (Setup.Querying() && Setup.WaitedTooLong()) {
    Setup.SkipQuery();
    QueryAnswered();
  }

  if (Setup.Programming()) {
    // Set commands only reach the command interpreter.
    if (ConverseMode == 1) {
      tnc->TransmitChar(CommandModeKey);
      ConverseMode = 0;
    } else {
      tnc->WriteString(Setup.NextCommand());
    }
  } else if (ConverseMode == 0) {
    if (!Setup.Querying()) {
      tnc->WriteString(ConverseCommand);
      ConverseMode = 1;
    }
  } else if (Ticks.Count() >= StatusLineTicks) {
    // Without the station its readings and its clock stand still: a report or a beacon
    // stamped with them would pass stale weather off as live. They are due again once
    // it is back.
    if (PortWatch.Lost(TLinkKind::Station)) {
      Status.SetText(PortWatch.LossText());
      Ticks.Restart();
    } else if (const std::string due = Schedule.NextDue(Wx, *Settings); !due.empty()) {
      SendToAir(due);
    } else {
      PortWatch.ShowStatus(Wx.NextSummaryLine());
      Ticks.Restart();
    }
  }
}

void TCommandTnc::QueryAnswered() {
  if (Setup.Querying()) {
    Ports[TncPort]->WriteString(Setup.NextCommand());
    return;
  }
  Ports[TncPort]->WriteString(BeaconOff);
  Hint.TellIfPromptsOnly(TncPort, Status);
  if (Settings->CheckProfile()) Setup.StartProgramming();
  Owner.EnableMenuItem(CM_TNCINFO, true);
  Owner.EnableMenuItem(CM_USERDATA, true);
}

void TCommandTnc::SendToAir(const std::string& text) {
  // Shown without its line end, which the line would draw as a box.
  TncLine.SetText(text.substr(0, text.find('\r')).c_str());
  Status.SetText("Sending beacon string");
  Ticks.Restart();
  Ports[TncPort]->WriteString(text.c_str());
}

void TCommandTnc::WatchPort() {
  if (!PortWatch.Watch(TLinkKind::Tnc, TncPort)) return;
  PortWatch.ShowStatus("Found TNC again.");
  Ticks.Restart();
  // The TNC may have kept its power and its converse mode, or lost its settings with
  // its power: back to command mode, then read it back as when it was found.
  ConverseMode = 0;
  Setup.StartReadBack();
  Hint.Reset();
  Ports[TncPort]->TransmitChar(CommandModeKey);
  Ports[TncPort]->WriteString(Setup.NextCommand());
}

void TCommandTnc::EditTncInfo() {
  if (Settings->EditTncInfo()) Setup.StartProgramming();
}

void TCommandTnc::EditUserData() {
  const int16 oldPosit = Settings->PositInterval;
  const int16 oldBeacon = Settings->BeaconInterval;
  Settings->EditBeaconData();
  Schedule.IntervalsChanged(*Settings, oldPosit, oldBeacon);
}
