// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/mhd_library.h"

#include <dlfcn.h>

namespace {
// The soname of the library generation the header is from (Debian: libmicrohttpd12).
constexpr const char LibraryName[] = "libmicrohttpd.so.12";

template <typename F>
bool Find(void* handle, const char* name, F& fn, std::string& missing) {
  fn = reinterpret_cast<F>(dlsym(handle, name));
  if (!fn && missing.empty()) missing = name;
  return fn != nullptr;
}

TMhdLibrary Loaded;
std::string LoadError;
bool Tried = false;

bool Load() {
  // Never closed: the library's sockets and callbacks may outlive any one server.
  void* handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    LoadError = std::string("the web server library ") + LibraryName + " is not installed (" + (why ? why : "") + ")";
    return false;
  }
  std::string missing;
  Find(handle, "MHD_start_daemon", Loaded.StartDaemon, missing);
  Find(handle, "MHD_stop_daemon", Loaded.StopDaemon, missing);
  Find(handle, "MHD_get_daemon_info", Loaded.GetDaemonInfo, missing);
  Find(handle, "MHD_run", Loaded.Run, missing);
  Find(handle, "MHD_get_timeout", Loaded.GetTimeout, missing);
  Find(handle, "MHD_get_connection_info", Loaded.GetConnectionInfo, missing);
  Find(handle, "MHD_lookup_connection_value", Loaded.LookupConnectionValue, missing);
  Find(handle, "MHD_create_response_from_buffer", Loaded.CreateResponseFromBuffer, missing);
  Find(handle, "MHD_add_response_header", Loaded.AddResponseHeader, missing);
  Find(handle, "MHD_queue_response", Loaded.QueueResponse, missing);
  Find(handle, "MHD_destroy_response", Loaded.DestroyResponse, missing);
  if (!missing.empty()) {
    LoadError = std::string("the web server library ") + LibraryName + " has no " + missing;
    return false;
  }
  return true;
}
}  // namespace

const TMhdLibrary* MhdLibrary(std::string& error) {
  if (!Tried) {
    Tried = true;
    if (!Load()) Loaded = TMhdLibrary{};
  }
  if (Loaded.Run) return &Loaded;
  error = LoadError;
  return nullptr;
}
