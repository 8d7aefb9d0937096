// SPDX-License-Identifier: GPL-3.0-or-later
// The TNC set-up dialogue: three queries read the TNC's callsign, unproto setting and
// beacon text back into the settings; two set commands program callsign and path.
// The step is kept here alone and moves only by the transitions below.
#pragma once
#include "aprs/aprs_config.h"
#include "platform/types.h"

class TAprsConfig;

enum class TSetupStep : int16 { Idle = 0, QueryCall, QueryUnproto, QueryBText, SetCall, SetUnproto };

// Supervisor ticks a query waits for its reply before it counts as not given (10 s).
constexpr int16 ReplyTimeoutTicks = 20;

class TSetupSequence {
public:
  // A TNC just found is read back first.
  explicit TSetupSequence(TAprsConfig& config, TSetupStep start = TSetupStep::QueryCall);
  TSetupSequence(const TSetupSequence&) = delete;
  TSetupSequence& operator=(const TSetupSequence&) = delete;

  TSetupStep Step() const { return Now; }
  // A query is out and waits for its reply.
  bool Querying() const;
  // A set command is pending.
  bool Programming() const;

  // Reads the TNC back from the first query, as when it was found.
  void StartReadBack();
  // Programs the TNC with the settings the operator confirmed.
  void StartProgramming();

  // The next command for the TNC, ending with CR, or null when none is pending. Valid
  // until the next call. A set command moves on to the next one (or to Idle) when built.
  const char* NextCommand();
  // True when the line answers the current query; the settings hold its value and the
  // step has moved on.
  bool JudgeReply(const char* line);
  // Leaves a query whose accepted reply never came: the setting counts as not given
  // (an empty callsign or path, the default position) and the step moves on as if it had.
  void SkipQuery();
  // Counts one tick spent waiting for the current reply; true once the wait has run out.
  bool WaitedTooLong() { return ++ReplyWait >= ReplyTimeoutTicks; }

private:
  void MoveTo(TSetupStep step);
  bool ParseMyCall(const char* line);
  bool ParseUnproto(const char* line);
  bool ParseBText(const char* line);
  TAprsConfig& Config;  // not owned; the values read back land here
  TSetupStep Now;
  int16 ReplyWait = 0;  // ticks the current query has waited
  char Command[sizeof "Unproto APRS via \r" + UnprotoPathSize] = {};  // the longest command built
};
