// SPDX-License-Identifier: GPL-3.0-or-later
// A shared library opened at run time by its soname, for the libraries a station needs
// only when it uses what they serve.
#pragma once
#include <initializer_list>
#include <string>

// One function to find: its name and where its address goes.
struct TLibrarySymbol {
  const char* Name;
  void** Slot;
};

// Opens the library (never closed: what it made may live as long as the program) and
// finds every symbol. False, with a one-line reason naming what (e.g. "the database
// library libsqlite3.so.0"), when it is not installed or lacks a function.
bool LoadSharedLibrary(const char* soname, const std::string& what, std::initializer_list<TLibrarySymbol> symbols,
                       std::string& why);

// The slot of a typed function pointer.
template <typename F>
TLibrarySymbol Symbol(const char* name, F& fn) {
  return {name, reinterpret_cast<void**>(&fn)};
}
