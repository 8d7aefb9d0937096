// SPDX-License-Identifier: GPL-3.0-or-later
// Window timers: one repeating FLTK timeout per window and id. Each tick looks the
// window up by its handle, so a window that has gone is never called.
#include <FL/Fl.H>

#include <algorithm>

#include "platform/common/peer.h"
#include "platform/fltk/backend.h"

namespace {

void Tick(void* data) {
  auto* t = static_cast<fltk::TTimer*>(data);
  // Rescheduled first: the handler may kill the timer (freeing t) or run a nested loop
  // in which the next ticks keep coming.
  Fl::repeat_timeout(t->Period, Tick, data);
  const int id = t->Id;
  TWindow* w = WindowFromHandle(t->Window);
  if (!w || !w->Peer || w->CloseRequested()) return;
  w->EvTimer(id);
}

}  // namespace

bool PeerSetTimer(TWindow& w, int id, unsigned periodMs) {
  PeerKillTimer(w, id);
  // A zero period would starve the loop; the platform's shortest timer is 10 ms.
  auto* t = new fltk::TTimer{w.Handle, id, std::max(periodMs, 10u) / 1000.0};
  w.Peer->Timers[id] = t;
  Fl::add_timeout(t->Period, Tick, t);
  return true;
}

void PeerKillTimer(TWindow& w, int id) {
  fltk::TTimer** t = w.Peer->Timers.Find(id);
  if (!t) return;
  Fl::remove_timeout(Tick, *t);
  delete *t;
  w.Peer->Timers.Erase(id);
}

namespace fltk {
void KillAllTimers(TWindowPeer& peer) {
  for (auto& [id, t] : peer.Timers) {
    Fl::remove_timeout(Tick, t);
    delete t;
  }
  peer.Timers.Clear();
}
}  // namespace fltk
