// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/application.h"

namespace {
// Stores one exit code, 0 until set; the last call wins.
int gExitCode = 0;
}

void SetExitCode(int code) { gExitCode = code; }
int ExitCode() { return gExitCode; }
