// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/headless.h"

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

#include "platform/common/peer.h"
#include "platform/eventloop.h"
#include "platform/metrics.h"
#include "platform/msgbox.h"

using headless::TDrawCall;
using headless::TOp;

namespace {
// Declared ahead because the two types need each other: the peer holds a pointer to its kept
// context, while the context's inline methods write into the complete peer.
class TRecordingDC;
}

// Every context of a window appends to the one Log here, so paint and outside drawing appear in
// the order they happened.
struct TWindowPeer {
  bool Visible = false;
  headless::TInvalidation Inval;
  std::vector<TDrawCall> Log;
  // Timer id to period in milliseconds. Nothing counts down; an entry only marks the timer as
  // running until FireTimer is called for it.
  std::map<int, unsigned> Timers;
  TRecordingDC* Outside = nullptr;  // the context GetDC hands out; owned
};

namespace {
bool gFailTimers = false;
std::vector<headless::TBox> gBoxes;
std::function<void(const headless::TBox&)> gBoxHandler;
std::function<void(TDialog&)> gDialogHandler;

TDrawCall Make(TOp op, int x = 0, int y = 0) {
  TDrawCall c;
  c.Op = op;
  c.X = x;
  c.Y = y;
  return c;
}

// A simple model of text: a character is half as wide as its cell is high.
int CellHeight(const TGdiObject* font) {
  // A positive height is already the cell height; a negative one is a character height and gets 2
  // pixels more. So 20 gives 20, -12 gives 14, and 0 or no font gives the system's 16.
  if (!font || font->Font.Height == 0) return SystemFontHeight();
  return font->Font.Height > 0 ? font->Font.Height : -font->Font.Height + 2;
}

class TRecordingDC : public TDCState {
public:
  explicit TRecordingDC(TWindowPeer& peer) : Peer(peer) {}
  HGDIOBJ SelectObject(HGDIOBJ obj) override {
    // A null object changes no state and leaves no entry in the log.
    if (!obj) return nullptr;
    HGDIOBJ old = TDCState::SelectObject(obj);
    TDrawCall c;
    c.Op = obj->Kind == TGdiKind::Pen ? TOp::SelectPen
           : obj->Kind == TGdiKind::Brush ? TOp::SelectBrush : TOp::SelectFont;
    c.Color = obj->Color;
    // For a font this is the height as requested, sign included: a font of -12 is logged here as
    // -12, but TextOut logs its cell height, 14.
    c.Width = obj->Kind == TGdiKind::Font ? obj->Font.Height : obj->Width;
    c.Face = obj->Font.FaceName;
    Peer.Log.push_back(c);
    return old;
  }
  void MoveTo(int x, int y) override {
    TDCState::MoveTo(x, y);
    Peer.Log.push_back(Make(TOp::MoveTo, x, y));
  }
  void LineTo(int x, int y) override {
    // The entry holds only the end point; the start is wherever the previous MoveTo or LineTo left
    // the position.
    TDrawCall c = Make(TOp::LineTo, x, y);
    c.Color = Pen->Color;
    c.Width = Pen->Width;
    Peer.Log.push_back(c);
    // Set directly, since calling MoveTo would log a move the program never made.
    Pos = {x, y};
  }
  int SetBkMode(int mode) override {
    int old = TDCState::SetBkMode(mode);
    TDrawCall c = Make(TOp::SetBkMode);
    c.Mode = mode;
    Peer.Log.push_back(c);
    return old;
  }
  TColor SetTextColor(TColor color) override {
    TColor old = TDCState::SetTextColor(color);
    TDrawCall c = Make(TOp::SetTextColor);
    c.Color = color;
    Peer.Log.push_back(c);
    return old;
  }
  void TextOut(int x, int y, const char* text, int count) override {
    TDrawCall c = Make(TOp::TextOut, x, y);
    // Takes exactly count characters, so the text needs no terminating zero; a negative count
    // records an empty string.
    c.Text.assign(text, std::max(0, count));
    c.Color = TextColor;
    c.Width = CellHeight(Font);
    c.Face = Font->Font.FaceName;
    c.Mode = BkMode;
    Peer.Log.push_back(c);
  }
  TSize GetTextExtent(const char*, int count) override {
    int h = CellHeight(Font);
    // Halved before multiplying, so the width agrees with AveCharWidth: three characters at height
    // 15 take 3 * 7 = 21 pixels.
    return {std::max(0, count) * (h / 2), h};
  }
  TTextMetric GetTextMetrics() override {
    TTextMetric tm;
    tm.Height = CellHeight(Font);
    tm.Ascent = tm.Height * 3 / 4;
    // Taken as the remainder so that ascent and descent add up to the height despite rounding: 18
    // splits into 13 and 5.
    tm.Descent = tm.Height - tm.Ascent;
    tm.AveCharWidth = tm.Height / 2;
    return tm;
  }
  void FillRect(const TRect& r, HBRUSH brush) override {
    TDrawCall c = Make(TOp::FillRect, r.left, r.top);
    c.X2 = r.right;
    c.Y2 = r.bottom;
    c.Color = brush ? brush->Color : 0;
    Peer.Log.push_back(c);
  }

private:
  TWindowPeer& Peer;
};

// Callbacks and posted functions run only inside Pump, on the caller's stack, so a test decides
// when they happen.
class THeadlessLoop : public TEventLoop {
public:
  THeadlessLoop() { SetEventLoop(this); }
  void WatchFd(int fd, int events, std::function<void()> cb) override {
    // Reading and writing on one descriptor are separate watches; watching the same pair again
    // replaces its callback.
    Watches[{fd, events}] = std::move(cb);
  }
  void UnwatchFd(int fd, int events) override { Watches.erase({fd, events}); }
  void Post(std::function<void()> fn) override { Posted.push_back(std::move(fn)); }

  void RunPosted() {
    while (!Posted.empty()) {
      // Taken off the queue before it runs, so it may post more; those run in this same call,
      // which ends only once the queue is empty.
      auto fn = std::move(Posted.front());
      Posted.pop_front();
      fn();
    }
  }
  void Pump(int timeoutMs) {
    RunPosted();
    // The watches are copied because callbacks may add or remove entries in the map while the
    // results are being worked through.
    std::vector<pollfd> fds;
    std::vector<std::pair<int, int>> keys;
    for (auto& [key, cb] : Watches) {
      fds.push_back({key.first, static_cast<short>(key.second == EV_READ ? POLLIN : POLLOUT), 0});
      keys.push_back(key);
    }
    // With nothing watched there is no wait at all, whatever the timeout. A timeout or a failed
    // poll runs no callbacks.
    if (!fds.empty() && poll(fds.data(), fds.size(), timeoutMs) > 0) {
      for (size_t i = 0; i < fds.size(); ++i) {
        // Errors and hang-ups also set revents, so they wake the callback too.
        if (fds[i].revents == 0) continue;
        // Looked up again because an earlier callback in this round may have removed this watch.
        auto it = Watches.find(keys[i]);
        if (it == Watches.end()) continue;
        auto cb = it->second;  // the callback may unwatch itself
        cb();
      }
    }
    RunPosted();
  }

  std::map<std::pair<int, int>, std::function<void()>> Watches;
  std::deque<std::function<void()>> Posted;
};

THeadlessLoop gLoop;
}  // namespace

// --- peer services ---

bool PeerCreate(TWindow& w) {
  ResolveWindowClass(w);
  w.Peer = new TWindowPeer;
  w.Peer->Visible = (w.Attr.Style & WS_VISIBLE) != 0;
  w.Peer->Outside = new TRecordingDC(*w.Peer);
  w.Peer->Outside->Kept = true;
  return true;
}

void PeerDestroy(TWindow& w) {
  // Deleted directly, because releasing a kept context gives it back instead of freeing it. It
  // goes before the peer it refers to.
  delete w.Peer->Outside;
  delete w.Peer;
  w.Peer = nullptr;
}

void PeerShow(TWindow& w, bool visible) { w.Peer->Visible = visible; }
bool PeerIsVisible(const TWindow& w) { return w.Peer->Visible; }

void PeerInvalidate(TWindow& w, bool erase) {
  ++w.Peer->Inval.Count;
  w.Peer->Inval.LastErase = erase;
}

TDCPtr PeerGetDC(TWindow& w) {
  if (!w.Peer) return nullptr;
  // A fetch while the kept context is out gets its own one, which writes to the same log.
  if (w.Peer->Outside->Acquire()) return TDCPtr(w.Peer->Outside);
  return TDCPtr(new TRecordingDC(*w.Peer));
}

void PeerCaptionChanged(TWindow&) {}
void PeerMenuChanged(TWindow&, int, bool, bool) {}

bool PeerSetTimer(TWindow& w, int id, unsigned periodMs) {
  if (gFailTimers) return false;
  w.Peer->Timers[id] = periodMs;
  return true;
}

void PeerKillTimer(TWindow& w, int id) { w.Peer->Timers.erase(id); }
void PeerCloseRequested(TWindow&) {}

// The requested size counts as client area in full, with nothing taken off for caption or menu.
TSize PeerClientSize(const TWindow& w) { return {w.Attr.W, w.Attr.H}; }

void PeerRunModal(TDialog& d) {
  if (gDialogHandler)
    gDialogHandler(d);
  else
    d.PressButton(IDOK);
}

void PeerEndModal(TDialog&) {}
void PeerItemTextChanged(TDialog&, int, const std::string&) {}
// False reports that no text was read; the string stays untouched.
bool PeerReadItemText(const TDialog&, int, std::string&) { return false; }
void PeerItemCheckChanged(TDialog&, int, bool) {}
bool PeerReadItemCheck(const TDialog&, int, bool&) { return false; }

int MessageBox(TWindow* owner, const char* text, const char* caption, unsigned flags) {
  headless::TBox box{owner ? owner->Handle : 0, text ? text : "", caption ? caption : "", flags};
  // Recorded before the handler runs, so the handler finds this box in MessageBoxes. It receives
  // the local copy, which stays valid if it opens another box and the vector grows.
  gBoxes.push_back(box);
  if (gBoxHandler) gBoxHandler(box);
  return IDOK;
}

int GetSystemMetrics(TMetric which) {
  switch (which) {
    case TMetric::CaptionHeight: return 18;
    case TMetric::MenuHeight: return 18;
  }
  return 0;
}

TDialogUnits GetDialogBaseUnits() { return {8, 16}; }
int SystemFontHeight() { return 16; }

// --- test control ---

namespace headless {

std::vector<TDrawCall>& DrawLog(TWindow& w) { return w.Peer->Log; }

void Paint(TWindow& w) {
  TRecordingDC dc(*w.Peer);
  w.Paint(dc);
}

TInvalidation Invalidations(TWindow& w) { return w.Peer->Inval; }
void ResetInvalidations(TWindow& w) { w.Peer->Inval = {}; }

bool TimerRunning(TWindow& w, int id) { return w.Peer && w.Peer->Timers.count(id) != 0; }

unsigned TimerPeriod(TWindow& w, int id) {
  // Checked first because indexing the map would insert a missing id and make that timer look as
  // if it were running.
  if (!TimerRunning(w, id)) return 0;
  return w.Peer->Timers[id];
}

void FailTimers(bool fail) { gFailTimers = fail; }

void FireTimer(TWindow& w, int id) {
  // The entry stays, so the timer can fire again until it is killed.
  if (TimerRunning(w, id)) w.EvTimer(id);
}

std::vector<TBox>& MessageBoxes() { return gBoxes; }
void SetMessageBoxHandler(std::function<void(const TBox&)> handler) { gBoxHandler = std::move(handler); }
void SetDialogHandler(std::function<void(TDialog&)> handler) { gDialogHandler = std::move(handler); }

void TypeText(TDialog& d, int id, const std::string& text) {
  // A limit of 0 or less means no cut; with a limit of 3, "12345" becomes "123".
  const int limit = d.GetItemLimit(id);
  d.SetItemText(id, limit > 0 && text.size() > static_cast<size_t>(limit) ? text.substr(0, limit).c_str()
                                                                         : text.c_str());
}

void Pump(int timeoutMs) { gLoop.Pump(timeoutMs); }

// Draw logs, invalidation counts and timers belong to each window's peer and are not cleared here.
void Reset() {
  DropPostedMessageBoxes();
  gBoxes.clear();
  gBoxHandler = nullptr;
  gDialogHandler = nullptr;
  gFailTimers = false;
}

}  // namespace headless
