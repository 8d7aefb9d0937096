// SPDX-License-Identifier: GPL-3.0-or-later
// The two settings dialogs: the TNC / APRS info dialog (callsign, path, position) and
// the beacon data dialog (beacon text, intervals, layout). Each fills its controls from the
// fields it is given when it opens and writes them back only on "Done".
#pragma once
#include <string>

#include "aprs/aprs_config.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_ids.h"

// True when text is digits only and its value lies in lo..hi; an empty text is 0.
bool InRange(const std::string& text, int lo, int hi);
// The text after its leading blanks.
const char* SkipBlanks(const char* text);

class TGetAPRSInfoDialog : public TDialog {
public:
  TGetAPRSInfoDialog(TWindow* parent, const char* name, char* callsign, char* path, char* latitude,
                     char* longitude);
  void SetupWindow() override;
  bool CanClose() override;
  void Done() override;
  void EvCommand(int id) override;
  // The position as the edits and the two buttons give it, in the stored form when the
  // edits hold digits only ("4903.50N", "07201.75W").
  std::string LatitudeText() const;
  std::string LongitudeText() const;

  // Each holds its field's capacity (CallsignSize and so on); not owned.
  char* CallsignTarget;
  char* LatitudeTarget;
  char* LongitudeTarget;
  char* PathTarget;
  // Refuses a callsign or path that an AX.25 frame cannot carry.
  bool Ax25Only = false;
  char NorthSouth;
  char EastWest;
  TButton NorthSouthButton{this, IDC_NORTHSOUTH};
  TButton EastWestButton{this, IDC_EASTWEST};
  TEdit CallsignEdit{this, IDC_CALLSIGN, CallsignSize};
  TEdit PathEdit{this, IDC_UNPROTOPATH, UnprotoPathSize};
  TEdit LatDegrees{this, IDC_LATDEGREES, 3};
  TEdit LatMinutes{this, IDC_LATMINUTES, 3};
  TEdit LatHundredths{this, IDC_LATHUNDREDTHS, 3};
  TEdit LonDegrees{this, IDC_LONDEGREES, 4};
  TEdit LonMinutes{this, IDC_LONMINUTES, 3};
  TEdit LonHundredths{this, IDC_LONHUNDREDTHS, 3};
};

class TAPRSBeaconDialog : public TDialog {
public:
  TAPRSBeaconDialog(TWindow* parent, const char* name, char* beacon, int16* positInterval,
                    int16* beaconInterval, TReportLayout* layout);
  void SetupWindow() override;
  bool CanClose() override;
  void Done() override;

  char* BeaconTarget;  // PersonalBeaconSize characters with the terminator; not owned
  int16* PositTarget;
  int16* BeaconIntervalTarget;
  TReportLayout* LayoutTarget;
  TEdit BeaconEdit{this, IDC_BEACONTEXT, PersonalBeaconSize};
  TEdit PositEdit{this, IDC_POSITINTERVAL, 3};
  TEdit IntervalEdit{this, IDC_BEACONINTERVAL, 3};
  TCheckBox StandardBox{this, IDC_STANDARDLAYOUT};  // ticked: the standard layout
};
