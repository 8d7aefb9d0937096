// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tnc_search.h"

#include <cstring>

#include "app/com_ports.h"
#include "app/command_mode.h"
#include "app/station_link.h"
#include "app/tick_counter.h"
#include "serial/comm_port.h"
#include "ui/text_line.h"

// Steps the candidate ports through the speeds while looking for the command prompt. BaudIndex is
// the shared position: Start sets it to 0, NextSpeed moves it on, and both reopen the candidates
// before poking them, since the key has to go out at the new speed. A port is a candidate while it
// has an entry and is not the station's own.
bool TTncSearch::IsCandidate(int16 i) const { return Ports[i] != nullptr && i != Station.Port(); }

void TTncSearch::Start() {
  BaudIndex = 0;
  ReopenCandidates();
  Poke();
}

bool TTncSearch::NextSpeed() {
  ++BaudIndex;
  if (BaudIndex < SpeedCount) {
    ReopenCandidates();
    Poke();
    Ticks.Restart();
    return true;
  }
  Status.SetText("No TNC port found.");
  for (int16 i = 0; i < ComPortCount; ++i)
    if (IsCandidate(i)) Ports.Close(i);
  return false;
}

void TTncSearch::Scan(const std::function<void(int16)>& found) {
  bool seen = false;
  for (int16 i = 0; i < ComPortCount; ++i) {
    if (!IsCandidate(i)) continue;
    while (Ports[i]->ReadLine()) {
      if (!seen && std::strstr(Ports[i]->GetLine(), CommandPrompt) != nullptr) {
        seen = true;
        // The loop asks port i for its next line after this call, so found must leave that port
        // open.
        found(i);
      }
    }
  }
}

void TTncSearch::Probe() {
  for (int16 i = 0; i < ComPortCount; ++i)
    if (IsCandidate(i)) Ports[i]->WriteString(EchoProbe);
}

void TTncSearch::CloseAllBut(int16 port) {
  for (int16 i = 0; i < ComPortCount; ++i)
    if (i != port && IsCandidate(i)) Ports.Close(i);
}

void TTncSearch::ReopenCandidates() {
  for (int16 i = 0; i < ComPortCount; ++i)
    if (IsCandidate(i)) Ports.Reopen(i, BaudIndex);
}

void TTncSearch::Poke() {
  for (int16 i = 0; i < ComPortCount; ++i)
    if (IsCandidate(i)) Ports[i]->TransmitChar(CommandModeKey);
}
