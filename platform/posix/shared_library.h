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

// Opens the library and finds every symbol; its handle, for UnloadSharedLibrary. Null,
// with a one-line reason naming what (e.g. "the database library libsqlite3.so.0"),
// when it is not installed or lacks a function.
void* LoadSharedLibrary(const char* soname, const std::string& what, std::initializer_list<TLibrarySymbol> symbols,
                        std::string& why);
// Closes what LoadSharedLibrary opened: its pages go once nothing else holds them, and
// with them every function found in it.
void UnloadSharedLibrary(void* handle);

// The slot of a typed function pointer.
template <typename F>
TLibrarySymbol Symbol(const char* name, F& fn) {
  return {name, reinterpret_cast<void**>(&fn)};
}
