// SPDX-License-Identifier: GPL-3.0-or-later
// The APRS settings: callsign, path, position, beacon text, the two send intervals and
// the layout of what is sent,
// kept in memory and in the private profile "SKELVANE.INI", section "Skelvane". The
// TNC's set-up dialogue (aprs/setup_sequence.h) reads the four station values into it.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/types.h"

class TWindow;

// The position texts used when the TNC's beacon text holds no usable position.
constexpr const char DefaultLatitude[] = "4000.00N";
constexpr const char DefaultLongitude[] = "09000.00W";

// Capacities of the settings' text fields in characters, the terminator included: what
// the fields, their edits and the profile values they come from can hold.
constexpr int CallsignSize = 16;
// The path as AX.25 carries it: 8 digipeaters of up to 9 characters ("ABCDEF-15") and
// their 7 commas.
constexpr int UnprotoPathSize = 80;
// What a command-mode TNC holds after "via" in its unproto setting; a longer path is
// refused for it, as the TNC would cut it.
constexpr int CommandPathChars = 31;
constexpr int LatitudeSize = 9;   // "DDMM.hhN"
constexpr int LongitudeSize = 10;  // "DDDMM.hhW"
constexpr int PersonalBeaconSize = 24;
// What a status report may not carry (APRS 1.0.1): the beacon text is refused with
// them in the dialog, and they are dropped from it as read from the profile.
constexpr char BeaconForbidden[] = "|~";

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
  // Compares what the TNC reported with the profile, and runs EditTncInfo, offering
  // the profile's values, at a difference; true when the operator confirmed new
  // values there. Only what a TNC holds is compared: callsign and path without
  // regard to letter case (a TNC keeps them in capitals). The TNC never holds the
  // position: the profile's, once confirmed there, is taken without asking; the
  // one read from the TNC's beacon text serves only until then.
  bool CheckProfile();
  // For a TNC found again (its adapter back, or the TNC itself reset): when the
  // profile holds confirmed settings and the TNC's callsign or path differs from
  // them, takes the profile's values and returns true; the TNC is then to be
  // programmed with them, unattended, as "Done" would.
  bool TakeConfirmedSettings();
  // The TNC / APRS info dialog; on "Done" writes the profile and returns true: the TNC
  // is then to be programmed with the new values. A failed write is told in a box.
  bool EditTncInfo();
  // The beacon data dialog, after re-reading its three values from the profile; on
  // "Done" writes them back.
  void EditBeaconData();

  // Reads "PersonalBeacon" (without BeaconForbidden), "PositInterval", "BeaconInterval"
  // and "ReportLayout"; the intervals fall back to the values in memory, the layout to
  // classic when the profile lacks the key (and to the value in memory while there is
  // no profile).
  void ReadBeaconData();
  // Reads "Callsign", "UnprotoPath", "Latitude" and "Longitude": the four station values
  // of a TNC that has none to read back (a KISS TNC). A position that is not one
  // (9130.00N) gives the default position; false then, or without a callsign: the
  // operator is to be asked. A value longer than its field is not taken, and
  // ProfileRefusal says which.
  bool ReadStationValues();
  // Writes the keys in order and stops at the first that fails; that one is told in a
  // box naming the file and why (and by the write itself on standard error).
  bool WriteProfile(std::initializer_list<std::pair<const char*, const char*>> keys) const;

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
  // Which station value the profile holds that is longer than its field, as the status
  // line tells it; empty when each fits.
  std::string ProfileRefusal;
  // The values go into AX.25 frames of the program's own (a KISS TNC): the info dialog
  // refuses a callsign or path that such a frame cannot carry.
  bool Ax25Only = false;

private:
  // The four station values as the profile or the TNC has them.
  struct TStationValues {
    char Callsign[CallsignSize] = {};
    char UnprotoPath[UnprotoPathSize] = {};
    char Latitude[LatitudeSize] = {};
    char Longitude[LongitudeSize] = {};
    bool HasPath = false;  // the profile names the key, even with an empty path
    std::string Refusal;   // as ProfileRefusal
  };
  TStationValues ProfileStation() const;
  // The profile's path is the TNC's, or the profile has none to give.
  bool SamePath(const TStationValues& stored) const;
  TStationValues Station() const;
  void SetStation(const TStationValues& values);
  // Takes the profile's confirmed values: the callsign, the path where the profile
  // has the key, and each position text that is a position (the others stay as they are).
  void TakeProfile(const TStationValues& stored);
  // The key's value into buf, empty when absent; false when the profile lacks the key.
  // A value too long for its field is not taken (it reads as absent), and refusal then
  // says so.
  bool ReadProfile(const char* key, char* buf, int size, std::string* refusal = nullptr) const;
};

// What is wrong with a position text, if anything: its form ("DDMM.hhN" or S,
// "DDDMM.hhW" or E), degrees past 90 / 180, minutes past 59, or a value past the pole
// or the date line (9000.01N).
enum class TPositionFault { None, Form, Degrees, Minutes, Beyond };
enum class TPositionAxis { Latitude, Longitude };
TPositionFault LatitudeFault(std::string_view text);
TPositionFault LongitudeFault(std::string_view text);
// The refusal the info dialog shows for a fault ("Latitude minutes must be 0 to 59!"),
// empty for None.
const char* PositionFaultText(TPositionAxis axis, TPositionFault fault);
// A position text of the stored form and within range.
bool IsLatitude(std::string_view text);
bool IsLongitude(std::string_view text);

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
