// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/station_app.h"

int main() {
  TStationApp app("Skelvane");
  return app.Run();
}
