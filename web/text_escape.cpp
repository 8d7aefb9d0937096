// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/text_escape.h"

namespace {
// Escaping takes two passes: CleanText reduces the input to valid UTF-8 without control
// characters, then Escaped swaps the characters its callback names. JsonString and MarkupText
// differ in that callback and in the quotes JSON adds. The second pass can go byte by byte because
// the characters it swaps are ASCII, and multi-byte sequences hold no byte below 0x80.
constexpr const char Replacement[] = "\xEF\xBF\xBD";  // U+FFFD
constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char Delete = 0x7F;

// The length of the valid UTF-8 sequence at text[i], or 0 (overlong forms, surrogates
// and code points past U+10FFFF are not valid).
size_t SequenceAt(const std::string& text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  if (b < 0x80) return 1;
  size_t n;
  unsigned lowest;
  // C0 and C1 could start only overlong forms, so two-byte leads begin at C2.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    lowest = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    lowest = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    lowest = 0x10000;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  // The mask keeps the lead byte's payload bits, 0x0F for n = 3: E2 82 AC gives 2, then 0x82, then
  // 0x20AC.
  unsigned cp = b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  // C1 controls are controls too.
  if (cp >= 0x80 && cp < 0xA0) return 0;
  return n;
}
}  // namespace

std::string CleanText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const size_t n = SequenceAt(text, i);
    if (n == 0 || (n == 1 && (b < FirstPrintable || b == Delete))) {
      out += Replacement;
      // Skipping a single byte keeps a good character that follows a broken lead: C3 41 becomes
      // U+FFFD and A.
      ++i;
      continue;
    }
    out.append(text, i, n);
    i += n;
  }
  return out;
}

namespace {
// The clean text with each character that replace names replaced (null: kept).
std::string Escaped(const std::string& text, const char* (*replace)(char c)) {
  std::string out;
  for (const char c : CleanText(text)) {
    if (const char* r = replace(c))
      out += r;
    else
      out += c;
  }
  return out;
}

// Control characters need no case here, since CleanText has already replaced them.
const char* JsonEscape(char c) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '<': return "\\u003c";
    case '>': return "\\u003e";
    case '&': return "\\u0026";
    default: return nullptr;
  }
}

const char* MarkupEscape(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return nullptr;
  }
}
}  // namespace

std::string JsonString(const std::string& text) { return "\"" + Escaped(text, JsonEscape) + "\""; }

std::string MarkupText(const std::string& text) { return Escaped(text, MarkupEscape); }
