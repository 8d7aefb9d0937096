// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kiss_hint.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/command_mode.h"
#include "platform/comm.h"
#include "ui/text_line.h"

void TKissHint::Line(const char* line, bool accepted) {
  // The prompt, alone or with blanks around it, is no answer; an empty line is none either.
  std::string text(line ? line : "");
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (text.empty()) return;
  if (!accepted && text == CommandPrompt) {
    ++Prompts;
  } else {
    ++Replies;
  }
}

// One line, in one write, e.g.
//   skelvane: COM2 (/dev/pts/3): the TNC answers every query with only a prompt; it looks like a KISS TNC: set TncMode=KISS and KissPort=COM2 in section [Skelvane] of SKELVANE.INI
bool TKissHint::TellIfPromptsOnly(int16 port, TTextLine& status) const {
  if (Replies != 0 || Prompts == 0) return false;
  const uint16 com = static_cast<uint16>(port + 1);
  const std::string name = "COM" + std::to_string(com);
  const std::string line = "skelvane: " + name + " (" + CommDevicePath(com) +
                           "): the TNC answers every query with only a prompt; it looks like a KISS TNC: set "
                           "TncMode=KISS and KissPort=" + name + " in section [Skelvane] of SKELVANE.INI\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  status.SetText(KissHintText);
  return true;
}

void TCommandModeHint::Bytes(const uint8* data, size_t size) {
  if (Prompted || Kiss) return;
  Tail.append(reinterpret_cast<const char*>(data), size);
  Prompted = Tail.find(CommandPrompt) != std::string::npos;
  const size_t keep = sizeof CommandPrompt - 2;  // all but the prompt's last character
  if (Tail.size() > keep) Tail.erase(0, Tail.size() - keep);
}

// One line, in one write, e.g.
//   skelvane: COM2 (/dev/pts/3): the TNC answers KISS frames with the command prompt cmd: in text; it looks like a command-mode TNC: remove TncMode=KISS (and KissPort) from section [Skelvane] of SKELVANE.INI
void TCommandModeHint::TellIfPrompted(const std::string& name, TTextLine& status) {
  if (!Prompted || Kiss || Shown) return;
  Shown = true;
  const std::string line = "skelvane: " + name + ": the TNC answers KISS frames with the command prompt " +
                           CommandPrompt +
                           " in text; it looks like a command-mode TNC: remove TncMode=KISS (and KissPort) from "
                           "section [Skelvane] of SKELVANE.INI\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  status.SetText(CommandModeHintText);
}

