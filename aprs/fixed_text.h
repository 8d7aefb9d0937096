// SPDX-License-Identifier: GPL-3.0-or-later
// Copies into fixed-capacity text fields: always cut to the capacity, always terminated;
// and an edit's text as the profile would give it back.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Copies text into buf[size], cut to size - 1 characters; returns the length kept.
inline std::size_t CopyCut(char* buf, std::size_t size, std::string_view text) {
  if (size == 0) return 0;
  const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buf, text.data(), n);
  buf[n] = 0;
  return n;
}

template <std::size_t N>
std::size_t CopyCut(char (&buf)[N], std::string_view text) {
  return CopyCut(buf, N, text);
}

// The text without blanks at either end, as the profile gives a value back.
inline std::string Trimmed(const std::string& text) {
  const std::size_t from = text.find_first_not_of(' ');
  if (from == std::string::npos) return {};
  return text.substr(from, text.find_last_not_of(' ') - from + 1);
}
