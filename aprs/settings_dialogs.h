// The two settings dialogs: the TNC / APRS info dialog (callsign, path, position) and
// the beacon data dialog (beacon text, intervals). Each fills its controls from the
// fields it is given when it opens and writes them back only on "Done".
#pragma once
#include <string>

#include "platform/controls.h"
#include "platform/dialog.h"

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
  TButton NorthSouthButton{this, 440};
  TButton EastWestButton{this, 441};
  TEdit CallsignEdit{this, 400, 16};
  TEdit PathEdit{this, 410, 32};
  TEdit LatDegrees{this, 420, 3};
  TEdit LatMinutes{this, 421, 3};
  TEdit LatHundredths{this, 422, 3};
  TEdit LonDegrees{this, 430, 4};
  TEdit LonMinutes{this, 431, 3};
  TEdit LonHundredths{this, 432, 3};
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
  TEdit BeaconEdit{this, 500, 24};
  TEdit PositEdit{this, 510, 3};
  TEdit IntervalEdit{this, 520, 3};
};
