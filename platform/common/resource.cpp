// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resource.h"

#include <cstring>
#include <strings.h>

namespace {
// Keeps one list of templates per type and looks them up by name, ignoring case. Registering a
// name again replaces the earlier entry in its place. Just the pointers are stored, so templates
// must outlive their use and have a non-null name.
template <typename T>
std::vector<const T*>& Registry() {
  // Built on first use, so templates can register from static initialisers in any order.
  static std::vector<const T*> items;
  return items;
}

template <typename T>
void Add(const T* item) {
  auto& items = Registry<T>();
  for (auto*& existing : items)
    if (strcasecmp(existing->Name, item->Name) == 0) {
      existing = item;
      return;
    }
  items.push_back(item);
}

template <typename T>
const T* Find(const char* name) {
  // strcasecmp cannot take null; a null name simply finds nothing.
  if (name == nullptr) return nullptr;
  for (const T* item : Registry<T>())
    if (strcasecmp(item->Name, name) == 0) return item;
  return nullptr;
}
}  // namespace

void RegisterMenu(const TMenuTemplate* menu) { Add(menu); }
void RegisterDialog(const TDialogTemplate* dialog) { Add(dialog); }
void RegisterIcon(const TIconTemplate* icon) { Add(icon); }
const TMenuTemplate* FindMenu(const char* name) { return Find<TMenuTemplate>(name); }
const TDialogTemplate* FindDialog(const char* name) { return Find<TDialogTemplate>(name); }
const TIconTemplate* FindIcon(const char* name) { return Find<TIconTemplate>(name); }
