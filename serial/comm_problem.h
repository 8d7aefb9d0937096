// SPDX-License-Identifier: GPL-3.0-or-later
// What can go wrong on a serial channel, and whom the channel tells.
#pragma once
#include "platform/types.h"

enum class TCommProblem : int16 {
  OpenFailed,       // the device could not be opened
  AttachFailed,     // its settings could not be built
  ResetFailed,      // nor applied
  NoBuffer,         // no memory for the line buffers
  LineTooLong,      // a line outgrew the buffer and was lost
  ReadFailed,       // the line hung up
  NotifyFailed,     // the device cannot notify its owner
};

// The operator's words for a problem, e.g. "Problem opening COM device.".
const char* CommProblemText(TCommProblem problem);

// True for the problems found while reading lines: the reader goes on meanwhile.
bool IsReadProblem(TCommProblem problem);

// Told of every problem at the moment it is found.
class TCommProblemSink {
public:
  virtual ~TCommProblemSink() = default;
  virtual void CommProblem(TCommProblem problem) = 0;
};
