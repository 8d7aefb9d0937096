// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes posted to the message loop instead of opened inside a handler.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/peer.h"
#include "platform/eventloop.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace {
using TBoxKey = std::pair<std::string, std::string>;  // text, caption

std::vector<TBoxKey>& Waiting() {
  static std::vector<TBoxKey> boxes;  // posted and not yet closed
  return boxes;
}
unsigned gGeneration = 0;
}  // namespace

void PostMessageBox(TWindow* owner, const char* text, const char* caption, unsigned flags) {
  TEventLoop* loop = GetEventLoop();
  if (!loop) {
    MessageBox(owner, text, caption, flags);
    return;
  }
  TBoxKey key{text ? text : "", caption ? caption : ""};
  auto& waiting = Waiting();
  if (std::find(waiting.begin(), waiting.end(), key) != waiting.end()) return;
  waiting.push_back(key);
  // The owner may be gone by then: it is found again by its handle.
  HWND handle = owner ? owner->Handle : 0;
  unsigned generation = gGeneration;
  loop->Post([key, handle, flags, generation] {
    if (generation != gGeneration) return;
    TWindow* w = handle ? WindowFromHandle(handle) : nullptr;
    if (!handle || w) MessageBox(w, key.first.c_str(), key.second.c_str(), flags);
    if (generation != gGeneration) return;
    auto& boxes = Waiting();
    auto it = std::find(boxes.begin(), boxes.end(), key);
    if (it != boxes.end()) boxes.erase(it);
  });
}

void DropPostedMessageBoxes() {
  ++gGeneration;
  Waiting().clear();
}
