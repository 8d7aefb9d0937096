// SPDX-License-Identifier: GPL-3.0-or-later
// libmicrohttpd, loaded when the first web page is opened rather than linked: Debian's
// build brings GnuTLS and its helpers, some 2.4 MB of resident pages at start-up, which
// a station that serves no page should not carry.
#pragma once
#include <microhttpd.h>

#include <string>

// The functions the web server calls, typed from the library's own header.
struct TMhdLibrary {
  decltype(&::MHD_start_daemon) StartDaemon;
  decltype(&::MHD_stop_daemon) StopDaemon;
  decltype(&::MHD_get_daemon_info) GetDaemonInfo;
  decltype(&::MHD_run) Run;
  decltype(&::MHD_get_timeout) GetTimeout;
  decltype(&::MHD_get_connection_info) GetConnectionInfo;
  decltype(&::MHD_lookup_connection_value) LookupConnectionValue;
  decltype(&::MHD_create_response_from_buffer) CreateResponseFromBuffer;
  decltype(&::MHD_add_response_header) AddResponseHeader;
  decltype(&::MHD_queue_response) QueueResponse;
  decltype(&::MHD_destroy_response) DestroyResponse;
};

// Loads the library on the first call and keeps it for the program's life; null, with
// the reason in error, when it is not installed or lacks a function.
const TMhdLibrary* MhdLibrary(std::string& error);
