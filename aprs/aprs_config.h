// The APRS settings: callsign, path, position, beacon text, the two send intervals and
// the layout of what is sent,
// kept in memory and in the private profile "SKELVANE.INI", section "Skelvane". The
// TNC's set-up dialogue (aprs/setup_sequence.h) reads the four station values into it.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.h"

class TWindow;

// The position texts used when the TNC's beacon text holds no usable position.
constexpr const char DefaultLatitude[] = "4000.00N";
constexpr const char DefaultLongitude[] = "09000.00W";

// Capacities of the settings' text fields in characters, the terminator included: what
// the fields, their edits and the profile values they come from can hold.
constexpr int CallsignSize = 16;
constexpr int UnprotoPathSize = 32;
constexpr int LatitudeSize = 9;   // "DDMM.hhN"
constexpr int LongitudeSize = 10;  // "DDDMM.hhW"
constexpr int PersonalBeaconSize = 24;

// The layout of the weather report and the beacon on the air (profile key "ReportLayout").
enum class TReportLayout : int16 {
  Classic,   // the program's own layout, which the stations that rely on it read
  Standard,  // the complete weather report and the status report of APRS 1.0.1
};

class TAprsConfig {
public:
  // Reads the beacon text and the intervals from the profile in the current directory;
  // writes nothing. The four station values start empty, to be read back from the TNC.
  explicit TAprsConfig(TWindow* owner);
  ~TAprsConfig() = default;
  TAprsConfig(const TAprsConfig&) = delete;
  TAprsConfig& operator=(const TAprsConfig&) = delete;

  // --- settings dialogs and profile ---
  // Compares the four station values with the profile and runs EditTncInfo at the
  // first difference; true when the operator confirmed new values there.
  bool CheckProfile();
  // The TNC / APRS info dialog; on "Done" writes the profile and returns true: the TNC
  // is then to be programmed with the new values.
  bool EditTncInfo();
  // The beacon data dialog, after re-reading its three values from the profile; on
  // "Done" writes them back.
  void EditBeaconData();

  // Reads "PersonalBeacon", "PositInterval", "BeaconInterval" and "ReportLayout"; the
  // intervals fall back to the values in memory, the layout to classic when the
  // profile lacks the key (and to the value in memory while there is no profile).
  void ReadBeaconData();
  // Reads "Callsign", "UnprotoPath", "Latitude" and "Longitude": the four station values
  // of a TNC that has none to read back (a KISS TNC).
  void ReadStationValues();

  std::string ProfilePath;  // full path, fixed for the life of the object
  int16 BeaconInterval = 10;
  char Callsign[CallsignSize] = {};
  char Latitude[LatitudeSize] = {};
  char Longitude[LongitudeSize] = {};
  char PersonalBeacon[PersonalBeaconSize] = {};
  int16 PositInterval = 5;
  char UnprotoPath[UnprotoPathSize] = {};
  // Standard until a profile exists: a profile written for the first time gets it.
  TReportLayout ReportLayout = TReportLayout::Standard;
  TWindow* Owner;  // not owned
  // The values go into AX.25 frames of the program's own (a KISS TNC): the info dialog
  // refuses a callsign or path that such a frame cannot carry.
  bool Ax25Only = false;

private:
  void ReadProfile(const char* key, char* buf, int size) const;
  void WriteProfile(const char* key, const char* value) const;
};

// The profile's section name and file name.
constexpr const char ProfileSection[] = "Skelvane";
constexpr const char ProfileName[] = "SKELVANE.INI";

// The full path of the profile in the given directory (the current one when empty).
std::string ProfilePathIn(const std::string& dir);

// An interval as the profile holds it: a plain decimal number, an optional minus and
// digits only, brought into 0..99; anything else gives def.
int16 ParseInterval(std::string_view text, int16 def);

// The layout as the profile holds it: "standard" in any case, anything else classic.
TReportLayout ParseReportLayout(std::string_view text);
// "classic" or "standard".
const char* ReportLayoutName(TReportLayout layout);
