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
// The one of them the TNC does not answer: it goes into converse mode instead.
constexpr const char ConverseWord[] = "CONV";

// A line the TNC's command interpreter started: its prompt, then what was typed.
bool Prompted(const char* line) { return std::strncmp(line, CommandPrompt, sizeof CommandPrompt - 1) == 0; }

// What follows the prompt is nothing (a TNC that does not echo: the command is not
// known, and may have an answer) or the echo of a command of the program's:
// "cmd:CONV", "cmd:BEACON E 0". What the next line is, or None when the line is no
// command of the program's.
TCommandTnc::TNextLine OwnEcho(const char* line) {
  const char* typed = line + sizeof CommandPrompt - 1;
  if (*typed == 0) return TCommandTnc::TNextLine::Answer;
  for (const char* word : OwnCommandWords) {
    const size_t n = std::strlen(word);
    if (std::strncmp(typed, word, n) == 0 && (typed[n] == 0 || typed[n] == ' '))
      return std::strcmp(word, ConverseWord) == 0 ? TCommandTnc::TNextLine::AfterConverse
                                                  : TCommandTnc::TNextLine::Answer;
  }
  return TCommandTnc::TNextLine::None;
}
}  // namespace

TCommandTnc::TCommandTnc(const TTncSurroundings& around, TComPorts& ports, int16 port)
    : At(around),
      Ports(ports),
      TncPort(port),
      Settings(std::make_unique<TAprsConfig>(&around.Owner)),
      Setup(*Settings) {}

TCommandTnc::~TCommandTnc() = default;

void TCommandTnc::Start() {
  if (Setup.Querying()) Ports[TncPort]->WriteString(Setup.NextCommand());
}

bool TCommandTnc::Lost() const { return At.Watch.Lost(TLinkKind::Tnc); }

void TCommandTnc::Tick() {
  TCommPort* tnc = Ports[TncPort];
  while (tnc->ReadLine()) {
    const char* line = tnc->GetLine();
    At.TncLine.SetText(line);
    if (ConverseMode == 1 && !ConverseLine(line)) continue;
    const bool querying = Setup.Querying();
    const bool answered = querying && Setup.JudgeReply(line);
    if (querying) Hint.Line(line, answered);
    if (answered) QueryAnswered();
  }
  // The TNC answers a command at once, with its echo: a "?What?" on a later tick is heard.
  Next = TNextLine::None;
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
  } else if (At.Ticks.Count() >= StatusLineTicks) {
    // Without the station's records (its port lost, or its records stopped) its readings
    // and its clock stand still: a report or a beacon stamped with them would pass stale
    // weather off as live. They are due again once it is back.
    if (At.Watch.StationSilent()) {
      At.Status.SetText(At.Watch.LossText());
      At.Ticks.Restart();
    } else if (const std::string due = At.Schedule.NextDue(At.Wx, *Settings); !due.empty()) {
      SendToAir(due);
    } else {
      At.Watch.ShowNextLine(At.Wx);
      At.Ticks.Restart();
    }
  }
}

// In converse mode the TNC passes on what it hears, which is traffic however it reads.
// Only its command interpreter starts a line with the prompt: after the echo of the
// program's own command, and otherwise when the TNC is back in command mode (a reset
// behind a live adapter, with its banner and factory settings) and echoes a report as
// a command. The line right after the program's own command is the TNC's answer to it
// ("was EVERY 0" to "BEACON E 0"), not traffic; "?What?" there says the TNC is in
// command mode.
bool TCommandTnc::ConverseLine(const char* line) {
  const TNextLine expected = Next;
  Next = TNextLine::None;
  if (Prompted(line)) {
    if (const TNextLine after = OwnEcho(line); after != TNextLine::None) {
      Next = after;
      return true;
    }
    TellOnStderr(TncPort, "the TNC is back in command mode; reading its settings again");
    At.Watch.ShowStatus("TNC back in command mode.  Reading its settings again.");
    At.Ticks.Restart();
    ReadBackAgain();
    return false;
  }
  if (expected != TNextLine::None && std::strcmp(line, WhatReply) == 0) {
    ConverseMode = 0;
  } else if (*line && expected != TNextLine::Answer) {
    At.Counters.NoteHeard(At.Wx, line);
  }
  return true;
}

void TCommandTnc::ReadBackAgain() {
  // The TNC may have kept its power and its converse mode, or lost its settings with
  // its power: back to command mode, then read it back as when it was found.
  ConverseMode = 0;
  Next = TNextLine::None;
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
  Hint.TellIfPromptsOnly(TncPort, At.Status);
  // Nobody need be there when the TNC comes back: settings it lost (its factory ones
  // after a reset) are given back from the profile, never offered or stored.
  if (Unattended && Settings->TakeConfirmedSettings()) {
    Setup.StartProgramming();
    TellOnStderr(TncPort, std::string("the TNC lost its settings; programming it from ") + ProfileName);
    At.Watch.ShowStatus((std::string("TNC lost its settings.  Programmed from ") + ProfileName + ".").c_str());
    At.Ticks.Restart();
  } else if (Settings->CheckProfile()) {
    Setup.StartProgramming();
  }
  Unattended = false;
  At.Owner.EnableMenuItem(CM_TNCINFO, true);
  At.Owner.EnableMenuItem(CM_USERDATA, true);
}

void TCommandTnc::SendToAir(const std::string& text) {
  // Shown without its line end, which the line would draw as a box.
  const std::string shown = text.substr(0, text.find('\r'));
  At.TncLine.SetText(shown.c_str());
  At.Status.SetText("Sending beacon string");
  At.Ticks.Restart();
  Ports[TncPort]->WriteString(text.c_str());
  At.Counters.NoteSent(At.Wx, shown);
}

void TCommandTnc::WatchPort() {
  if (!At.Watch.Watch(TLinkKind::Tnc, TncPort)) return;
  At.Watch.ShowStatus("Found TNC again.");
  At.Ticks.Restart();
  ReadBackAgain();
}

void TCommandTnc::EditTncInfo() {
  if (Settings->EditTncInfo()) Setup.StartProgramming();
}

void TCommandTnc::EditUserData() {
  const int16 oldPosit = Settings->PositInterval;
  const int16 oldBeacon = Settings->BeaconInterval;
  Settings->EditBeaconData();
  At.Schedule.IntervalsChanged(*Settings, oldPosit, oldBeacon);
}
