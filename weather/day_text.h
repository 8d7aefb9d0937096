// SPDX-License-Identifier: GPL-3.0-or-later
// The text streams of the day files. An input stream reads a file through stdio (or a
// text held in memory) a byte at a time; an output stream collects the text in memory
// for a save that replaces the file whole. Neither needs the library's locale machinery,
// which would otherwise stay resident for the whole run after the first save.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

class TTextIn {
public:
  explicit TTextIn(std::FILE* file) : File(file) {}
  explicit TTextIn(std::string text) : Text(std::move(text)) {}

  // The next byte, or -1 at the end (or after a read error).
  int Get();
  // The next byte without taking it, or -1.
  int Peek();
  bool Eof() const { return AtEnd; }
  // A read error, as opposed to the end of the text.
  bool Bad() const { return Failed; }

private:
  std::FILE* File = nullptr;
  std::string Text;
  size_t Pos = 0;
  bool AtEnd = false;
  bool Failed = false;
};

class TTextOut {
public:
  TTextOut& Write(const char* s, size_t n) {
    Text.append(s, n);
    return *this;
  }
  TTextOut& operator<<(const char* s) {
    Text.append(s);
    return *this;
  }
  // Memory runs out by exception, so a stream that exists has never failed.
  explicit operator bool() const { return true; }
  const std::string& Str() const { return Text; }

private:
  std::string Text;
};
