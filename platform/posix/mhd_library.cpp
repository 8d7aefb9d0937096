// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/mhd_library.h"

#include "platform/posix/shared_library.h"

namespace {
// The soname of the library generation the header is from (Debian: libmicrohttpd12).
constexpr const char LibraryName[] = "libmicrohttpd.so.12";

// The one table every caller shares: MhdLibrary() hands out its address, so it must stay in place
// and unchanged once loaded.
TMhdLibrary Loaded;
std::string LoadError;
// Set before the attempt and never cleared, so a failed load is not repeated: a library installed
// later is found only by a new process.
bool Tried = false;

bool Load() {
  // Never closed: the library's sockets and callbacks may outlive any one server.
  return LoadSharedLibrary(LibraryName, std::string("the web server library ") + LibraryName,
                           {Symbol("MHD_start_daemon", Loaded.StartDaemon),
                            Symbol("MHD_stop_daemon", Loaded.StopDaemon),
                            Symbol("MHD_get_daemon_info", Loaded.GetDaemonInfo),
                            Symbol("MHD_run", Loaded.Run),
                            Symbol("MHD_get_timeout", Loaded.GetTimeout),
                            Symbol("MHD_get_connection_info", Loaded.GetConnectionInfo),
                            Symbol("MHD_lookup_connection_value", Loaded.LookupConnectionValue),
                            Symbol("MHD_create_response_from_buffer", Loaded.CreateResponseFromBuffer),
                            Symbol("MHD_add_response_header", Loaded.AddResponseHeader),
                            Symbol("MHD_queue_response", Loaded.QueueResponse),
                            Symbol("MHD_destroy_response", Loaded.DestroyResponse)},
                           LoadError);
}
}  // namespace

const TMhdLibrary* MhdLibrary(std::string& error) {
  if (!Tried) {
    Tried = true;
    // A load that fails may have set some of the pointers already. Emptying the whole table makes
    // Run null whichever function was missing, and the test below relies on that.
    if (!Load()) Loaded = TMhdLibrary{};
  }
  // Run stands for the whole table: it is set only when every function was found.
  if (Loaded.Run) return &Loaded;
  error = LoadError;
  return nullptr;
}
