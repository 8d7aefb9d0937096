// SPDX-License-Identifier: GPL-3.0-or-later
// A TNC found by the search that answers every query of the read-back with nothing but
// its prompt: what a KISS TNC does that echoes a prompt to any text outside a frame. The
// operator is told once that it looks like one, and which profile keys choose KISS; the
// program does not switch by itself.
#pragma once
#include "platform/types.h"

class TTextLine;

class TKissHint {
public:
  // A new read-back begins.
  void Reset() { Replies = Prompts = 0; }
  // A line the TNC gave during the read-back; accepted when it answered the query.
  void Line(const char* line, bool accepted);
  // At the end of the read-back: tells on standard error and in status when every
  // reply was a bare prompt; true when it told.
  bool TellIfPromptsOnly(int16 port, TTextLine& status) const;

private:
  int16 Replies = 0;  // lines that were more than a prompt or accepted
  int16 Prompts = 0;
};

// What the status line says then.
constexpr const char KissHintText[] =
    "This TNC answers only with a prompt: a KISS TNC?  Set TncMode=KISS, KissPort in SKELVANE.INI.";
