// SPDX-License-Identifier: GPL-3.0-or-later
// A TNC found by the search that answers every query of the read-back with nothing but
// its prompt: what a KISS TNC does that echoes a prompt to any text outside a frame. The
// operator is told once that it looks like one, and which profile keys choose KISS; the
// program does not switch by itself.
#pragma once
#include <cstddef>
#include <string>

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

// The reverse: a TNC named as KISS (TncMode=KISS) that answers in text with the command
// prompt, as a command-mode TNC does to the control byte of every UI frame (0x03, its
// Ctrl-C). A TNC that has given one KISS frame speaks KISS and is never named so.
class TCommandModeHint {
public:
  // Bytes the TNC sent, as they came.
  void Bytes(const uint8* data, size_t size);
  // A KISS frame came from it.
  void FrameHeard() { Kiss = true; }
  // Once, on the first call after the prompt came and before any frame: tells on
  // standard error and in status; name is the wire's, as the port watch gives it.
  void TellIfPrompted(const std::string& name, TTextLine& status);
  // The TNC looks like a command-mode one (told, and no frame since).
  bool Told() const { return Shown && !Kiss; }

private:
  std::string Tail;  // the last bytes, for a prompt split between two reads
  bool Prompted = false;
  bool Kiss = false;
  bool Shown = false;
};

// What the status line says then.
constexpr const char CommandModeHintText[] =
    "This TNC answers with a cmd: prompt: a command-mode TNC?  Remove TncMode=KISS from SKELVANE.INI.";

