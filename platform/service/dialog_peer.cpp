// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs of the service: nobody is there to answer them, so none is run. The
// program's answer (if it has one) gets the dialog; what it leaves open is cancelled.
#include <functional>

#include "platform/common/peer.h"
#include "platform/service.h"

namespace {
std::function<void(TDialog&)> gAnswer;
}

namespace service {
void AnswerDialogs(std::function<void(TDialog&)> fn) { gAnswer = std::move(fn); }
}  // namespace service

void PeerRunModal(TDialog& d) {
  if (gAnswer) gAnswer(d);
  if (d.IsModalRunning()) d.CloseDialog(IDCANCEL);
}

void PeerEndModal(TDialog&) {}
