// SPDX-License-Identifier: GPL-3.0-or-later
// skelvaned: the weather station and its APRS reports as a service, without a display.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/archive_cli.h"
#include "app/service/service_app.h"

namespace {
// Reads the command line and hands over to TServiceApp, whose Serve gives the exit status. An
// archive command is tried first and ends the program with its own status; --help and --version
// end it with 0, and an argument that is not understood with 2, the usage then going to standard
// error.
constexpr const char Usage[] =
    "Usage: skelvaned [--ports FILE]\n"
    "       skelvaned --report YYYY-MM|YYYY, skelvaned --export-csv FROM TO\n"
    "Runs the weather station and its APRS reports without a display, as a service.\n"
    "It keeps SKELVANE.INI, the day files and loginfo.txt in the current directory and\n"
    "writes what it has to say on standard error, one line each.\n"
    "\n"
    "  --ports FILE  map the COM ports by FILE, one COMn=/dev/... line each (read again\n"
    "                at SIGHUP); a port the file does not name stays closed, and a port\n"
    "                mapped by SKELVANE_COMn keeps that mapping\n"
    "  --help        show this help and end\n"
    "  --version     show the version and end\n";
// Kept apart from Usage so that ArchiveCommandUsage can be printed between the two.
constexpr const char UsageEnd[] =
    "\n"
    "SIGTERM and SIGINT save the day and end (status 0, 1 when the save failed); SIGHUP\n"
    "reads SKELVANE.INI and the ports file again and takes up what changed.\n";
}  // namespace

int main(int argc, char** argv) {
  // A report or an export is printed and the program ends, beside a running service too.
  if (const std::optional<int> status = RunArchiveCommand(argc, argv, "skelvaned")) return *status;
  std::string ports;
  // Arguments are taken from left to right, and the first that ends the program wins: "--version
  // --help" prints only the version.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(Usage, stdout);
      std::fputs(ArchiveCommandUsage, stdout);
      std::fputs(UsageEnd, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("skelvaned 0.1");
      return 0;
    }
    // A --ports with no FILE after it fails this test and is reported below as unknown. When it is
    // given twice, the last FILE holds.
    if (std::strcmp(argv[i], "--ports") == 0 && i + 1 < argc) {
      ports = argv[++i];
      continue;
    }
    std::fprintf(stderr, "skelvaned: unknown argument: %s\n%s%s%s", argv[i], Usage, ArchiveCommandUsage, UsageEnd);
    return 2;
  }
  TServiceApp app(ports);
  return app.Serve();
}
