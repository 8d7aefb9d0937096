// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/archive_cli.h"
#include "app/station_app.h"

int main(int argc, char** argv) {
  // A report or an export is printed and the program ends: no window, no station.
  if (const std::optional<int> status = RunArchiveCommand(argc, argv, "skelvane")) return *status;
  TStationApp app("Skelvane");
  return app.Run();
}
