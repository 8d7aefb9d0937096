// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/mosquitto_library.h"

#include "platform/posix/library_symbols.h"

namespace {
// The soname of the library generation the header is from (Debian: libmosquitto1).
constexpr const char LibraryName[] = "libmosquitto.so.1";

TMosquittoLibrary Loaded;
std::string LoadError;
bool Tried = false;

bool Load() {
  // Never closed: the library keeps its own state (OpenSSL's among it) for the process.
  void* handle = OpenLibrary("the MQTT library", LibraryName, LoadError);
  if (!handle) return false;
  std::string missing;
  FindSymbol(handle, "mosquitto_lib_init", Loaded.LibInit, missing);
  FindSymbol(handle, "mosquitto_new", Loaded.New, missing);
  FindSymbol(handle, "mosquitto_destroy", Loaded.Destroy, missing);
  FindSymbol(handle, "mosquitto_username_pw_set", Loaded.UsernamePwSet, missing);
  FindSymbol(handle, "mosquitto_will_set", Loaded.WillSet, missing);
  FindSymbol(handle, "mosquitto_int_option", Loaded.IntOption, missing);
  FindSymbol(handle, "mosquitto_void_option", Loaded.VoidOption, missing);
  FindSymbol(handle, "mosquitto_connect_async", Loaded.ConnectAsync, missing);
  FindSymbol(handle, "mosquitto_socket", Loaded.Socket, missing);
  FindSymbol(handle, "mosquitto_loop_read", Loaded.LoopRead, missing);
  FindSymbol(handle, "mosquitto_loop_write", Loaded.LoopWrite, missing);
  FindSymbol(handle, "mosquitto_loop_misc", Loaded.LoopMisc, missing);
  FindSymbol(handle, "mosquitto_want_write", Loaded.WantWrite, missing);
  FindSymbol(handle, "mosquitto_publish", Loaded.Publish, missing);
  FindSymbol(handle, "mosquitto_subscribe", Loaded.Subscribe, missing);
  FindSymbol(handle, "mosquitto_disconnect", Loaded.Disconnect, missing);
  FindSymbol(handle, "mosquitto_connect_callback_set", Loaded.ConnectCallbackSet, missing);
  FindSymbol(handle, "mosquitto_disconnect_callback_set", Loaded.DisconnectCallbackSet, missing);
  FindSymbol(handle, "mosquitto_message_callback_set", Loaded.MessageCallbackSet, missing);
  FindSymbol(handle, "mosquitto_strerror", Loaded.StrError, missing);
  FindSymbol(handle, "mosquitto_connack_string", Loaded.ConnackString, missing);
  if (!missing.empty()) {
    LoadError = std::string("the MQTT library ") + LibraryName + " has no " + missing;
    return false;
  }
  Loaded.LibInit();
  return true;
}
}  // namespace

const TMosquittoLibrary* MosquittoLibrary(std::string& error) {
  if (!Tried) {
    Tried = true;
    if (!Load()) Loaded = TMosquittoLibrary{};
  }
  if (Loaded.LoopRead) return &Loaded;
  error = LoadError;
  return nullptr;
}
