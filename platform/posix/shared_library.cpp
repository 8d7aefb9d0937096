// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/shared_library.h"

#include <dlfcn.h>

void* LoadSharedLibrary(const char* soname, const std::string& what, std::initializer_list<TLibrarySymbol> symbols,
                        std::string& why) {
  // RTLD_NOW resolves the library's own references here, so one that cannot be resolved fails this
  // call and not a later one.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    why = what + " is not installed (" + (error ? error : "") + ")";
    return nullptr;
  }
  for (const TLibrarySymbol& s : symbols) {
    *s.Slot = dlsym(handle, s.Name);
    if (!*s.Slot) {
      // Slots filled before the missing symbol keep their old addresses after the close, so a
      // caller given null must call none of them.
      why = what + " has no " + s.Name;
      dlclose(handle);
      return nullptr;
    }
  }
  return handle;
}

void UnloadSharedLibrary(void* handle) { dlclose(handle); }
