// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated command-mode TNC behind a pseudo-terminal of a test, and the main
// window that talks to it.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/app_fixture.h"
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

struct TncAppTest : AppTest {
  // The station on COM1 at 10:00 and a TNC candidate on COM2; the station is found.
  TTestPty& StationAndCandidate() {
    TTestPty& com1 = Present(1);
    TTestPty& com2 = Present(2);
    SetClock(10);
    Start();
    com1.Send(Record(600) + "\r");
    Tick();
    EXPECT_EQ(Win->ScanState(), SeekTnc);
    return com2;
  }
  // Ticks, each followed by the TNC's answer, until pred holds; false after n ticks.
  bool TickUntil(TTncPeer& tnc, int n, const std::function<bool()>& pred) {
    for (int i = 0; i < n && !pred(); ++i) {
      Tick();
      tnc.Serve();
    }
    return pred();
  }
  // The station on COM1 sends the record of minute.
  void StationSends(int minute) {
    Com[0]->Send(Record(minute) + "\r");
    Pump();
  }
};
