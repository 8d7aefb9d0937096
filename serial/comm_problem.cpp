// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/comm_problem.h"

// Gives each serial problem its message and sorts out those met while reading lines.
const char* CommProblemText(TCommProblem problem) {
  switch (problem) {
    case TCommProblem::OpenFailed: return "Problem opening COM device.";
    case TCommProblem::AttachFailed: return "Problem attaching to COM device.";
    case TCommProblem::ResetFailed: return "Problem resetting COM device.";
    case TCommProblem::NoBuffer: return "Problem allocating COM device buffer.";
    case TCommProblem::LineTooLong: return "COM buffer overflow.";
    case TCommProblem::ReadFailed: return "Problem reading COM device.";
    case TCommProblem::NotifyFailed: return "WX COM port notification problem.";
  }
  // Reached only by a value that is none of the enumerators, so the caller gets an empty text and
  // never a null pointer.
  return "";
}

bool IsReadProblem(TCommProblem problem) {
  // After LineTooLong the port stays open; after ReadFailed it has been closed and waits for
  // Reopen.
  return problem == TCommProblem::LineTooLong || problem == TCommProblem::ReadFailed;
}
