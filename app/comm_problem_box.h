// SPDX-License-Identifier: GPL-3.0-or-later
// Tells the operator of a serial channel's problems in a message box.
#pragma once
#include "serial/comm_problem.h"

class TWindow;

class TCommProblemBox : public TCommProblemSink {
public:
  explicit TCommProblemBox(TWindow* owner) : Owner(owner) {}
  // A problem while reading is shown from the message loop, so that reading goes on
  // while the box is open: the owner's feed must not wait for the operator. Any other
  // problem is shown at once and waited for.
  void CommProblem(TCommProblem problem) override;

private:
  TWindow* Owner;  // not owned
};
