// SPDX-License-Identifier: GPL-3.0-or-later
// The service's floor for the footprint benchmark: a C++ program that links the same
// C++ runtime as the service, touches it once, and sleeps until SIGTERM ends it.
#include <unistd.h>

#include <string>

int main(int argc, char**) {
  const std::string text(static_cast<std::string::size_type>(argc) * 40, 'x');
  pause();
  return static_cast<int>(text.size() & 1);
}
