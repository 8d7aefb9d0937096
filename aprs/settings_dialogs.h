// The two settings dialogs: the TNC / APRS info dialog (callsign, path, position) and
// the beacon data dialog (beacon text, intervals). Each fills its controls from the
// fields it is given when it opens and writes them back only on "Done".
#pragma once
#include <string>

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

  char* CallsignTarget;   // 16 characters with terminator; not owned
  char* LatitudeTarget;   // 9
  char* LongitudeTarget;  // 10
  char* PathTarget;       // 32
  char NorthSouth;
  char EastWest;
  TButton NorthSouthButton{this, IDC_NORTHSOUTH};
  TButton EastWestButton{this, IDC_EASTWEST};
  TEdit CallsignEdit{this, IDC_CALLSIGN, 16};
  TEdit PathEdit{this, IDC_UNPROTOPATH, 32};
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
                    int16* beaconInterval);
  void SetupWindow() override;
  bool CanClose() override;
  void Done() override;

  char* BeaconTarget;  // 24 characters with terminator; not owned
  int16* PositTarget;
  int16* BeaconIntervalTarget;
  TEdit BeaconEdit{this, IDC_BEACONTEXT, 24};
  TEdit PositEdit{this, IDC_POSITINTERVAL, 3};
  TEdit IntervalEdit{this, IDC_BEACONINTERVAL, 3};
};
