// SPDX-License-Identifier: GPL-3.0-or-later
// The web server's listening socket, opened by us rather than by the server library so
// that the operator reads why an address could not be opened ("Address already in use").
#pragma once
#include <string>

// The operator's message when the page cannot be served at address, and why.
std::string CannotOpenPage(const std::string& address, const std::string& why);
// A non-blocking socket listening at address ("127.0.0.1:8080", "[::1]:0"), or -1 with
// the operator's message in error.
int OpenHttpListenSocket(const std::string& address, int backlog, std::string& error);
// The port the socket listens on; 0 when it cannot be read.
unsigned short ListenPort(int fd);
