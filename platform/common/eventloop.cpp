// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/eventloop.h"

namespace {
// Holds the current event loop, null until set and never deleted here.
TEventLoop* gLoop = nullptr;
}

void SetEventLoop(TEventLoop* loop) { gLoop = loop; }
TEventLoop* GetEventLoop() { return gLoop; }
