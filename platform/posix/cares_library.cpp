// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/cares_library.h"

#include <dlfcn.h>

#include <utility>

namespace {
// The soname of the library generation the header is from (Debian: libc-ares2).
constexpr const char LibraryName[] = "libcares.so.2";
const std::string What = std::string("the name resolver library ") + LibraryName;

// Null, with the reason in why, when the library cannot be had.
const TCaresLibrary* Load(std::string& why) {
  // Never closed: the channel and its sockets live as long as the program.
  void* handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    why = What + " is not installed (" + (error ? error : "") + ")";
    return nullptr;
  }
  static TCaresLibrary library;
  const std::pair<const char*, void**> symbols[] = {
      {"ares_library_init", reinterpret_cast<void**>(&library.LibraryInit)},
      {"ares_init_options", reinterpret_cast<void**>(&library.InitOptions)},
      {"ares_getaddrinfo", reinterpret_cast<void**>(&library.GetAddrInfo)},
      {"ares_freeaddrinfo", reinterpret_cast<void**>(&library.FreeAddrInfo)},
      {"ares_timeout", reinterpret_cast<void**>(&library.Timeout)},
      {"ares_process_fd", reinterpret_cast<void**>(&library.ProcessFd)},
  };
  for (const auto& [name, slot] : symbols) {
    *slot = dlsym(handle, name);
    if (!*slot) {
      why = What + " has no " + name;
      return nullptr;
    }
  }
  return &library;
}
}  // namespace

const TCaresLibrary* CaresLibrary(std::string& error) {
  static std::string why;
  static const TCaresLibrary* const loaded = Load(why);
  if (!loaded) error = why;
  return loaded;
}
