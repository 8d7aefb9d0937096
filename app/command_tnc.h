// SPDX-License-Identifier: GPL-3.0-or-later
// A TNC driven through its command interpreter: its settings read back by queries, the
// ones the operator confirmed set by commands, then converse mode, in which every line
// sent goes on the air.
#pragma once
#include <memory>
#include <string>

#include "app/kiss_hint.h"
#include "app/tnc_link.h"
#include "aprs/setup_sequence.h"

class TComPorts;

class TCommandTnc : public TTncLink {
public:
  // The TNC answered on port.
  TCommandTnc(const TTncSurroundings& around, TComPorts& ports, int16 port);
  ~TCommandTnc() override;

  void Start() override;
  void Tick() override;
  void WatchPort() override;
  bool Lost() const override;
  int16 Port() const override { return TncPort; }
  void EditTncInfo() override;
  void EditUserData() override;
  TAprsConfig& Config() override { return *Settings; }

  TSetupStep SetupStep() const { return Setup.Step(); }
  // In converse mode, what the TNC's next line is after one of the program's commands:
  // its answer, or (after CONV, which has none) traffic unless it is "?What?".
  enum class TNextLine { None, Answer, AfterConverse };
  // 1 while the TNC is in converse mode as far as the program knows.
  int16 ConverseMode = 0;

private:
  void QueryAnswered();
  void SendToAir(const std::string& text);
  // Judges a line the TNC sent while the program thinks it is in converse mode; false
  // when it shows the TNC back in command mode, which is then read back.
  bool ConverseLine(const char* line);
  // Back to command mode, then read back from the first query; unattended: a TNC
  // that lost the confirmed settings is given them from the profile.
  void ReadBackAgain();
  TTncSurroundings At;
  TComPorts& Ports;
  int16 TncPort;
  std::unique_ptr<TAprsConfig> Settings;
  TSetupSequence Setup;
  TKissHint Hint;
  bool Unattended = false;           // the read-back under way follows a return or a reset
  TNextLine Next = TNextLine::None;  // after the last line, in this tick
};
