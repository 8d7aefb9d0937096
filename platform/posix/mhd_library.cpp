// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/mhd_library.h"

#include "platform/posix/library_symbols.h"

namespace {
// The soname of the library generation the header is from (Debian: libmicrohttpd12).
constexpr const char LibraryName[] = "libmicrohttpd.so.12";

TMhdLibrary Loaded;
std::string LoadError;
bool Tried = false;

bool Load() {
  // Never closed: the library's sockets and callbacks may outlive any one server.
  void* handle = OpenLibrary("the web server library", LibraryName, LoadError);
  if (!handle) return false;
  std::string missing;
  FindSymbol(handle, "MHD_start_daemon", Loaded.StartDaemon, missing);
  FindSymbol(handle, "MHD_stop_daemon", Loaded.StopDaemon, missing);
  FindSymbol(handle, "MHD_get_daemon_info", Loaded.GetDaemonInfo, missing);
  FindSymbol(handle, "MHD_run", Loaded.Run, missing);
  FindSymbol(handle, "MHD_get_timeout", Loaded.GetTimeout, missing);
  FindSymbol(handle, "MHD_get_connection_info", Loaded.GetConnectionInfo, missing);
  FindSymbol(handle, "MHD_lookup_connection_value", Loaded.LookupConnectionValue, missing);
  FindSymbol(handle, "MHD_create_response_from_buffer", Loaded.CreateResponseFromBuffer, missing);
  FindSymbol(handle, "MHD_add_response_header", Loaded.AddResponseHeader, missing);
  FindSymbol(handle, "MHD_queue_response", Loaded.QueueResponse, missing);
  FindSymbol(handle, "MHD_destroy_response", Loaded.DestroyResponse, missing);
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
