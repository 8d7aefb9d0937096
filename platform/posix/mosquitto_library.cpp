// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/mosquitto_library.h"

#include "platform/posix/shared_library.h"

namespace {
// The soname of the library generation the header is from (Debian: libmosquitto1).
constexpr const char LibraryName[] = "libmosquitto.so.1";

// Static, so its pointers start null and the table reads as not loaded until Load() has filled it.
// Callers get a pointer to this object, not a copy.
TMosquittoLibrary Loaded;
// Kept beside the table because only the first call tries to load; later calls hand out the same
// reason from here.
std::string LoadError;
bool Tried = false;

bool Load() {
  // Never closed: the library keeps its own state (OpenSSL's among it) for the process.
  if (!LoadSharedLibrary(LibraryName, std::string("the MQTT library ") + LibraryName,
                         {Symbol("mosquitto_lib_init", Loaded.LibInit),
                          Symbol("mosquitto_new", Loaded.New),
                          Symbol("mosquitto_destroy", Loaded.Destroy),
                          Symbol("mosquitto_username_pw_set", Loaded.UsernamePwSet),
                          Symbol("mosquitto_will_set", Loaded.WillSet),
                          Symbol("mosquitto_int_option", Loaded.IntOption),
                          Symbol("mosquitto_void_option", Loaded.VoidOption),
                          Symbol("mosquitto_connect_async", Loaded.ConnectAsync),
                          Symbol("mosquitto_socket", Loaded.Socket),
                          Symbol("mosquitto_loop_read", Loaded.LoopRead),
                          Symbol("mosquitto_loop_write", Loaded.LoopWrite),
                          Symbol("mosquitto_loop_misc", Loaded.LoopMisc),
                          Symbol("mosquitto_want_write", Loaded.WantWrite),
                          Symbol("mosquitto_publish", Loaded.Publish),
                          Symbol("mosquitto_subscribe", Loaded.Subscribe),
                          Symbol("mosquitto_disconnect", Loaded.Disconnect),
                          Symbol("mosquitto_connect_callback_set", Loaded.ConnectCallbackSet),
                          Symbol("mosquitto_disconnect_callback_set", Loaded.DisconnectCallbackSet),
                          Symbol("mosquitto_message_callback_set", Loaded.MessageCallbackSet),
                          Symbol("mosquitto_strerror", Loaded.StrError),
                          Symbol("mosquitto_connack_string", Loaded.ConnackString)},
                         LoadError))
    return false;
  // Comes after the symbols are known to be found, as it calls through one of them, and before any
  // caller gets the table, since libmosquitto must be initialised before its other functions are
  // used. Tried keeps it to one call per process.
  Loaded.LibInit();
  return true;
}
}  // namespace

const TMosquittoLibrary* MosquittoLibrary(std::string& error) {
  if (!Tried) {
    Tried = true;
    // Leaves no half-filled table after a failure, so a null LoopRead tells of any missing
    // function, not just its own.
    if (!Load()) Loaded = TMosquittoLibrary{};
  }
  // On success error is left untouched, so the caller must judge by the returned pointer and not
  // by the text.
  if (Loaded.LoopRead) return &Loaded;
  error = LoadError;
  return nullptr;
}
