// SPDX-License-Identifier: GPL-3.0-or-later
// Windows of the service: they exist, keep their state and run their timers, but are
// never drawn. Drawing outside paint goes to a context that draws nothing.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/common/peer.h"
#include "platform/metrics.h"
#include "platform/service/poll_loop.h"

namespace {
constexpr int MenuBarHeight = 25;   // pixels
constexpr int SystemFontCell = 16;  // pixels

// Measures text as the system font would and draws nothing.
class TNullDC : public TDCState {
public:
  void LineTo(int x, int y) override { Pos = {x, y}; }
  void TextOut(int, int, const char*, int) override {}
  TSize GetTextExtent(const char*, int count) override {
    return {std::max(0, count) * AveCharWidth, SystemFontHeight()};
  }
  TTextMetric GetTextMetrics() override {
    const int h = SystemFontHeight();
    return {h, h * 3 / 4, h - h * 3 / 4, AveCharWidth};
  }
  void FillRect(const TRect&, HBRUSH) override {}

private:
  static constexpr int AveCharWidth = 8;  // pixels, half the system font's cell
};
}  // namespace

struct TWindowPeer {
  bool Visible = false;
  std::vector<std::pair<int, int>> Timers;  // window timer id, loop timer id
  TNullDC* Outside = nullptr;  // the context GetDC hands out; owned
};

bool PeerCreate(TWindow& w) {
  ResolveWindowClass(w);
  w.Peer = new TWindowPeer;
  w.Peer->Visible = (w.Attr.Style & WS_VISIBLE) != 0;
  w.Peer->Outside = new TNullDC;
  w.Peer->Outside->Kept = true;
  return true;
}

void PeerDestroy(TWindow& w) {
  TWindowPeer* p = w.Peer;
  for (const auto& [id, timer] : p->Timers) service::Loop().RemoveTimer(timer);
  delete p->Outside;
  delete p;
  w.Peer = nullptr;
}

void PeerShow(TWindow& w, bool visible) { w.Peer->Visible = visible; }
bool PeerIsVisible(const TWindow& w) { return w.Peer->Visible; }
void PeerInvalidate(TWindow&, bool) {}

TDCPtr PeerGetDC(TWindow& w) {
  if (!w.Peer) return nullptr;
  if (w.Peer->Outside->Acquire()) return TDCPtr(w.Peer->Outside);
  return TDCPtr(new TNullDC);
}

void PeerCaptionChanged(TWindow&) {}
void PeerMenuChanged(TWindow&, int, bool, bool) {}

bool PeerSetTimer(TWindow& w, int id, unsigned periodMs) {
  PeerKillTimer(w, id);
  // Each tick looks the window up by its handle, so a window that has gone is never called.
  const HWND handle = w.Handle;
  // In step with the input: the supervisor's tick then shares the station record's
  // round, two wake-ups a second where it would be three.
  const int timer = service::Loop().AddTimer(
      periodMs,
      [handle, id] {
        TWindow* target = WindowFromHandle(handle);
        if (!target || !target->Peer || target->CloseRequested()) return;
        target->EvTimer(id);
      },
      0, service::TPollLoop::TPace::InStepWithInput);
  w.Peer->Timers.emplace_back(id, timer);
  return true;
}

void PeerKillTimer(TWindow& w, int id) {
  auto& timers = w.Peer->Timers;
  for (auto it = timers.begin(); it != timers.end(); ++it)
    if (it->first == id) {
      service::Loop().RemoveTimer(it->second);
      timers.erase(it);
      return;
    }
}

// The application's loop looks at CloseRequested itself.
void PeerCloseRequested(TWindow&) {}

TSize PeerClientSize(const TWindow& w) { return {w.Attr.W, w.Attr.H}; }

void PeerItemTextChanged(TDialog&, int, const std::string&) {}
// The dialog keeps the texts and the check marks itself.
bool PeerReadItemText(const TDialog&, int, std::string&) { return false; }
void PeerItemCheckChanged(TDialog&, int, bool) {}
bool PeerReadItemCheck(const TDialog&, int, bool&) { return false; }

// The metrics of the window program's backend, so that the windows lay out as there.
int GetSystemMetrics(TMetric which) { return which == TMetric::MenuHeight ? MenuBarHeight : 0; }
TDialogUnits GetDialogBaseUnits() { return {}; }
int SystemFontHeight() { return SystemFontCell; }
