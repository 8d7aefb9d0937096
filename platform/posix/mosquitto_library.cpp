// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/mosquitto_library.h"

#include <dlfcn.h>

namespace {
// The soname of the library generation the header is from (Debian: libmosquitto1).
constexpr const char LibraryName[] = "libmosquitto.so.1";

template <typename F>
void Find(void* handle, const char* name, F& fn, std::string& missing) {
  fn = reinterpret_cast<F>(dlsym(handle, name));
  if (!fn && missing.empty()) missing = name;
}

TMosquittoLibrary Loaded;
std::string LoadError;
bool Tried = false;

bool Load() {
  // Never closed: the library keeps its own state (OpenSSL's among it) for the process.
  void* handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    LoadError = std::string("the MQTT library ") + LibraryName + " is not installed (" + (why ? why : "") + ")";
    return false;
  }
  std::string missing;
  Find(handle, "mosquitto_lib_init", Loaded.LibInit, missing);
  Find(handle, "mosquitto_new", Loaded.New, missing);
  Find(handle, "mosquitto_destroy", Loaded.Destroy, missing);
  Find(handle, "mosquitto_username_pw_set", Loaded.UsernamePwSet, missing);
  Find(handle, "mosquitto_will_set", Loaded.WillSet, missing);
  Find(handle, "mosquitto_tls_set", Loaded.TlsSet, missing);
  Find(handle, "mosquitto_tls_insecure_set", Loaded.TlsInsecureSet, missing);
  Find(handle, "mosquitto_int_option", Loaded.IntOption, missing);
  Find(handle, "mosquitto_connect_async", Loaded.ConnectAsync, missing);
  Find(handle, "mosquitto_socket", Loaded.Socket, missing);
  Find(handle, "mosquitto_loop_read", Loaded.LoopRead, missing);
  Find(handle, "mosquitto_loop_write", Loaded.LoopWrite, missing);
  Find(handle, "mosquitto_loop_misc", Loaded.LoopMisc, missing);
  Find(handle, "mosquitto_want_write", Loaded.WantWrite, missing);
  Find(handle, "mosquitto_publish", Loaded.Publish, missing);
  Find(handle, "mosquitto_subscribe", Loaded.Subscribe, missing);
  Find(handle, "mosquitto_disconnect", Loaded.Disconnect, missing);
  Find(handle, "mosquitto_connect_callback_set", Loaded.ConnectCallbackSet, missing);
  Find(handle, "mosquitto_disconnect_callback_set", Loaded.DisconnectCallbackSet, missing);
  Find(handle, "mosquitto_message_callback_set", Loaded.MessageCallbackSet, missing);
  Find(handle, "mosquitto_strerror", Loaded.StrError, missing);
  Find(handle, "mosquitto_connack_string", Loaded.ConnackString, missing);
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
