// SPDX-License-Identifier: GPL-3.0-or-later
// The station's part of the profile as the service reads it: without a display the
// profile is the only place its settings come from. Complete once it names the station
// (a callsign); the other values are taken where the profile gives them.
#pragma once
#include <string>

class TAprsConfig;

struct TStationProfile {
  bool Exists = false;  // a regular file SKELVANE.INI in the working directory
  std::string Path;
  std::string Callsign;
  std::string UnprotoPath;
  std::string Latitude;
  std::string Longitude;

  // Reads SKELVANE.INI in the current directory.
  static TStationProfile Read();
  bool Complete() const;
  // What keeps it from being complete ("no SKELVANE.INI in /var/lib/skelvane"), empty
  // when complete.
  std::string Missing() const;
  // True when a value the profile gives differs from the TNC's settings.
  bool Differs(const TAprsConfig& config) const;
};

// A profile to copy, as the line that says what is missing shows it.
constexpr const char ExampleProfile[] =
    "[Skelvane] Callsign=N0CALL-13 UnprotoPath=WIDE2-1 Latitude=4903.50N Longitude=07201.75W";
