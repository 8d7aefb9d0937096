// SPDX-License-Identifier: GPL-3.0-or-later
// c-ares, loaded at the first name lookup rather than linked: a station whose links are
// serial ports or numeric addresses never looks a name up and need not carry it.
#pragma once
#include <ares.h>

#include <string>

struct TCaresLibrary {
  decltype(&::ares_library_init) LibraryInit;
  decltype(&::ares_init_options) InitOptions;
  decltype(&::ares_getaddrinfo) GetAddrInfo;
  decltype(&::ares_freeaddrinfo) FreeAddrInfo;
  decltype(&::ares_timeout) Timeout;
  decltype(&::ares_process_fd) ProcessFd;
};

// Loaded on the first call and kept for the program's life; null, with the reason in
// error, when the library is not installed or lacks a function.
const TCaresLibrary* CaresLibrary(std::string& error);
