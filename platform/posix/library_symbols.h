// SPDX-License-Identifier: GPL-3.0-or-later
// What the libraries loaded at run time (the web server's, the MQTT client's) share:
// opening one by its soname, and taking its functions typed from its own header.
#pragma once
#include <dlfcn.h>

#include <string>

// The library, never closed (its state may outlive any one user); null, with why in
// error ("the MQTT library libmosquitto.so.1 is not installed (...)"), when it cannot be.
inline void* OpenLibrary(const char* what, const char* soname, std::string& error) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = std::string(what) + " " + soname + " is not installed (" + (why ? why : "") + ")";
  }
  return handle;
}

// Sets fn to the function name of the library; the first name not found stays in missing.
template <typename F>
void FindSymbol(void* handle, const char* name, F& fn, std::string& missing) {
  fn = reinterpret_cast<F>(dlsym(handle, name));
  if (!fn && missing.empty()) missing = name;
}
