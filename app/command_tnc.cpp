// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_tnc.h"

#include <cstring>
#include <string>

#include "app/air_schedule.h"
#include "app/com_ports.h"
#include "app/command_mode.h"
#include "app/port_watch.h"
#include "app/station_counters.h"
#include "app/tick_counter.h"
#include "aprs/aprs_config.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "serial/comm_port.h"
#include "ui/text_line.h"
#include "weather/wxdata.h"

namespace {
// The first words of the program's own command lines, as the TNC echoes them.
const char* const OwnCommandWords[] = {"MYcall", "Unproto", "BText", "BEACON", "CONV", "ECHO"};

// A line the TNC's command interpreter started: its prompt, then what was typed.
bool Prompted(const char* line) { return std::strncmp(line, CommandPrompt, sizeof CommandPrompt - 1) == 0; }

// What follows the prompt is nothing (a TNC that does not echo) or the echo of a command
// of the program's: "cmd:CONV", "cmd:BEACON E 0".
bool OwnEcho(const char* line) {
  const char* typed = line + sizeof CommandPrompt - 1;
  if (*typed == 0) return true;
  for (const char* word : OwnCommandWords) {
    const size_t n = std::strlen(word);
    if (std::strncmp(typed, word, n) == 0 && (typed[n] == 0 || typed[n] == ' ')) return true;
  }
  return false;
}
}  // namespace

TCommandTnc::TCommandTnc(TWindow& owner, TComPorts& ports, int16 port, TPortWatch& watch, TTickCounter& ticks,
                         TTextLine& status, TTextLine& tncLine, TWxData& wx, TAirSchedule& schedule,
                         TStationCounters& counters)
    : Owner(owner),
      Ports(ports),
      TncPort(port),
      PortWatch(watch),
      Ticks(ticks),
      Status(status),
      TncLine(tncLine),
      Wx(wx),
      Schedule(schedule),
      Counters(counters),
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
    if (ConverseMode == 1 && !ConverseLine(line)) continue;
    const bool querying = Setup.Querying();
    const bool answered = querying && Setup.JudgeReply(line);
    if (querying) Hint.Line(line, answered);
    if (answered) QueryAnswered();
  }
  // The TNC answers a command at once, with its echo: a "?What?" on a later tick is heard.
  AfterOwnCommand = false;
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

// In converse mode the TNC passes on what it hears, which is traffic however it reads.
// Only its command interpreter starts a line with the prompt: after the echo of the
// program's own command, and otherwise when the TNC is back in command mode (a reset
// behind a live adapter, with its banner and factory settings) and echoes a report as
// a command. The TNC's "?What?" counts only as its answer to the program's command.
bool TCommandTnc::ConverseLine(const char* line) {
  const bool answer = AfterOwnCommand;
  AfterOwnCommand = false;
  if (Prompted(line)) {
    if (OwnEcho(line)) {
      AfterOwnCommand = true;
      return true;
    }
    TellOnStderr(TncPort, "the TNC is back in command mode; reading its settings again");
    PortWatch.ShowStatus("TNC back in command mode.  Reading its settings again.");
    Ticks.Restart();
    ReadBackAgain();
    return false;
  }
  if (answer && std::strcmp(line, WhatReply) == 0) {
    ConverseMode = 0;
  } else if (*line) {
    Counters.Heard.Add(FrameMinute(Wx), line);
    ++Counters.Counts.FramesHeard;
  }
  return true;
}

void TCommandTnc::ReadBackAgain() {
  // The TNC may have kept its power and its converse mode, or lost its settings with
  // its power: back to command mode, then read it back as when it was found.
  ConverseMode = 0;
  AfterOwnCommand = false;
  Unattended = true;
  Setup.StartReadBack();
  Hint.Reset();
  Ports[TncPort]->TransmitChar(CommandModeKey);
  Ports[TncPort]->WriteString(Setup.NextCommand());
}

void TCommandTnc::QueryAnswered() {
  if (Setup.Querying()) {
    Ports[TncPort]->WriteString(Setup.NextCommand());
    return;
  }
  Ports[TncPort]->WriteString(BeaconOff);
  Hint.TellIfPromptsOnly(TncPort, Status);
  // Nobody need be there when the TNC comes back: settings it lost (its factory ones
  // after a reset) are given back from the profile, never offered or stored.
  if (Unattended && Settings->TakeConfirmedSettings()) {
    Setup.StartProgramming();
    TellOnStderr(TncPort, std::string("the TNC lost its settings; programming it from ") + ProfileName);
    PortWatch.ShowStatus((std::string("TNC lost its settings.  Programmed from ") + ProfileName + ".").c_str());
    Ticks.Restart();
  } else if (Settings->CheckProfile()) {
    Setup.StartProgramming();
  }
  Unattended = false;
  Owner.EnableMenuItem(CM_TNCINFO, true);
  Owner.EnableMenuItem(CM_USERDATA, true);
}

void TCommandTnc::SendToAir(const std::string& text) {
  // Shown without its line end, which the line would draw as a box.
  TncLine.SetText(text.substr(0, text.find('\r')).c_str());
  Status.SetText("Sending beacon string");
  Ticks.Restart();
  Ports[TncPort]->WriteString(text.c_str());
  Counters.Sent.Add(FrameMinute(Wx), text.substr(0, text.find('\r')));
  ++Counters.Counts.FramesSent;
}

void TCommandTnc::WatchPort() {
  if (!PortWatch.Watch(TLinkKind::Tnc, TncPort)) return;
  PortWatch.ShowStatus("Found TNC again.");
  Ticks.Restart();
  ReadBackAgain();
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
