#include "app/station_app.h"

int main() {
  TStationApp app("Skelvane");
  return app.Run();
}
