// SPDX-License-Identifier: GPL-3.0-or-later
// libmosquitto, loaded when a broker is first configured rather than linked: it brings
// OpenSSL with it, resident pages that a station without a broker should not carry.
#pragma once
#include <mosquitto.h>

#include <string>

// The functions the MQTT client calls, typed from the library's own header.
struct TMosquittoLibrary {
  decltype(&::mosquitto_lib_init) LibInit;
  decltype(&::mosquitto_new) New;
  decltype(&::mosquitto_destroy) Destroy;
  decltype(&::mosquitto_username_pw_set) UsernamePwSet;
  decltype(&::mosquitto_will_set) WillSet;
  decltype(&::mosquitto_int_option) IntOption;
  decltype(&::mosquitto_void_option) VoidOption;
  decltype(&::mosquitto_connect_async) ConnectAsync;
  decltype(&::mosquitto_socket) Socket;
  decltype(&::mosquitto_loop_read) LoopRead;
  decltype(&::mosquitto_loop_write) LoopWrite;
  decltype(&::mosquitto_loop_misc) LoopMisc;
  decltype(&::mosquitto_want_write) WantWrite;
  decltype(&::mosquitto_publish) Publish;
  decltype(&::mosquitto_subscribe) Subscribe;
  decltype(&::mosquitto_disconnect) Disconnect;
  decltype(&::mosquitto_connect_callback_set) ConnectCallbackSet;
  decltype(&::mosquitto_disconnect_callback_set) DisconnectCallbackSet;
  decltype(&::mosquitto_message_callback_set) MessageCallbackSet;
  decltype(&::mosquitto_strerror) StrError;
  decltype(&::mosquitto_connack_string) ConnackString;
};

// Loads the library on the first call and keeps it for the program's life; null, with
// the reason in error, when it is not installed or lacks a function.
const TMosquittoLibrary* MosquittoLibrary(std::string& error);
