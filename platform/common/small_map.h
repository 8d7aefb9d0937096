// SPDX-License-Identifier: GPL-3.0-or-later
// A few keyed entries found by a linear search. The platform's tables hold a handful of
// windows, classes, timers, watches, icons and fonts each; a tree would bring its nodes
// and the library's balancing code into memory for nothing.
#pragma once
#include <algorithm>
#include <deque>
#include <utility>

template <class K, class V>
class TSmallMap {
public:
  V* Find(const K& key) {
    for (auto& e : Items)
      if (e.first == key) return &e.second;
    return nullptr;
  }

  // References stay valid while entries are added; an erase may move the others.
  V& operator[](const K& key) {
    if (V* v = Find(key)) return *v;
    Items.emplace_back(key, V{});
    return Items.back().second;
  }

  bool Erase(const K& key) {
    auto it = std::find_if(Items.begin(), Items.end(), [&](const auto& e) { return e.first == key; });
    if (it == Items.end()) return false;
    Items.erase(it);
    return true;
  }

  void Clear() { Items.clear(); }
  auto begin() { return Items.begin(); }
  auto end() { return Items.end(); }

private:
  std::deque<std::pair<K, V>> Items;
};
