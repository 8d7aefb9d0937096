// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated command-mode TNC behind a pseudo-terminal of a test.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tests/support/pty.h"
#include "tools/sim/tnc_sim.h"

// A TNC on a pseudo-terminal: what the program wrote is fed to the simulated TNC and
// its answers go back on the line.
struct TTncPeer {
  TTestPty& Pty;
  TTncMachine Tnc;
  std::string Received;  // every byte the program wrote, in order
  std::vector<std::string> OnAir;
  TTncPeer(TTestPty& pty, TTncSettings s = {}) : Pty(pty), Tnc(std::move(s)) {}
  // What the program wrote since the last call, answered.
  std::string Serve() {
    std::string in = Pty.Receive(30);
    Received += in;
    TTncOutput out = Tnc.Feed(in);
    if (!out.ToHost.empty()) Pty.Send(out.ToHost);
    OnAir.insert(OnAir.end(), out.OnAir.begin(), out.OnAir.end());
    return in;
  }
};
