// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/settings_dialogs.h"

#include <algorithm>
#include <cstring>

#include "aprs/ax25_frame.h"
#include "aprs/fixed_text.h"
#include "platform/msgbox.h"

namespace {

// A position field of the width the stored form has: short input gets leading zeros,
// so that the texts always read DDMM.hhN and DDDMM.hhW.
std::string Field(const std::string& digits, size_t width) {
  // Longer input keeps its first width characters. With width 3, "72" becomes "072" and an empty
  // edit "000".
  if (digits.size() >= width) return digits.substr(0, width);
  return std::string(width - digits.size(), '0') + digits;
}

std::string Part(const char* text, size_t from, size_t count) {
  const size_t len = std::strlen(text);
  // A start at or past the terminator gives an empty string, so a short or empty position text
  // leaves its edits blank instead of being read past its end.
  if (from >= len) return {};
  return std::string(text + from, std::min(count, len - from));
}

void Refuse(TDialog* d, const char* text) { MessageBox(d, text, "Error", MB_OK | MB_ICONEXCLAMATION); }

// A byte below 0x20 or DEL, which would reach the TNC as it stands: a CR pasted into a
// callsign ends the command early and makes the rest a command of its own.
bool HoldsControlCharacters(const std::string& text) {
  // Plain char may be signed, and then bytes from 0x80 up would compare as negative and count as
  // control characters. The cast lets them through.
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

bool InRange(const std::string& text, int lo, int hi) {
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // Once v exceeds hi it stops growing, so a long digit string cannot overflow it. With hi 99,
    // "1000" takes v through 1, 10 and 100, where it stays, and the result is false. The loop
    // still runs on, to reject a later non-digit.
    if (v <= hi) v = v * 10 + (c - '0');  // only whether it exceeds hi matters
  }
  return lo <= v && v <= hi;
}

// Skips spaces only, not tabs. The result points into text and must be used while that string
// lives; the callers here finish with it in the same expression as their GetText() call.
const char* SkipBlanks(const char* text) {
  while (*text == ' ') ++text;
  return text;
}

// --- TNC / APRS info ---

TGetAPRSInfoDialog::TGetAPRSInfoDialog(TWindow* parent, const char* name, char* callsign, char* path,
                                       char* latitude, char* longitude)
    : TDialog(parent, name),
      CallsignTarget(callsign),
      LatitudeTarget(latitude),
      LongitudeTarget(longitude),
      PathTarget(path),
      NorthSouth(std::strlen(latitude) >= 8 && latitude[7] == 'S' ? 'S' : 'N'),
      EastWest(std::strlen(longitude) >= 9 && longitude[8] == 'E' ? 'E' : 'W') {}

void TGetAPRSInfoDialog::SetupWindow() {
  TDialog::SetupWindow();
  NorthSouthButton.SetCaption(NorthSouth == 'N' ? "North" : "South");
  EastWestButton.SetCaption(EastWest == 'E' ? "East" : "West");
  CallsignEdit.SetText(CallsignTarget);
  PathEdit.SetText(PathTarget);
  // In "4903.50N" the degrees are at 0, the minutes at 2 and the hundredths at 5. Index 4 is the
  // point, and the letter at 7 is shown by the button. Longitude has one more degree digit, so its
  // later offsets are one higher.
  LatDegrees.SetText(Part(LatitudeTarget, 0, 2).c_str());
  LatMinutes.SetText(Part(LatitudeTarget, 2, 2).c_str());
  LatHundredths.SetText(Part(LatitudeTarget, 5, 2).c_str());
  LonDegrees.SetText(Part(LongitudeTarget, 0, 3).c_str());
  LonMinutes.SetText(Part(LongitudeTarget, 3, 2).c_str());
  LonHundredths.SetText(Part(LongitudeTarget, 6, 2).c_str());
}

void TGetAPRSInfoDialog::EvCommand(int id) {
  // A press flips only the dialog's own letter and caption. The target text changes in Done, so a
  // cancelled dialog leaves the hemisphere as it was.
  if (id == IDC_NORTHSOUTH) {
    NorthSouth = NorthSouth == 'N' ? 'S' : 'N';
    NorthSouthButton.SetCaption(NorthSouth == 'S' ? "South" : "North");
  } else if (id == IDC_EASTWEST) {
    EastWest = EastWest == 'E' ? 'W' : 'E';
    EastWestButton.SetCaption(EastWest == 'W' ? "West" : "East");
  } else {
    TDialog::EvCommand(id);
  }
}

// Done stores the edits without checking them again, so whatever must not reach the settings has
// to be refused here. The first fault found is told and ends the check.
bool TGetAPRSInfoDialog::CanClose() {
  // The faults are judged on the assembled texts, zero-filled just as Done will store them, and
  // not on the single edits.
  for (const auto& [axis, fault] : {std::pair{TPositionAxis::Latitude, LatitudeFault(LatitudeText())},
                                    std::pair{TPositionAxis::Longitude, LongitudeFault(LongitudeText())}}) {
    if (fault == TPositionFault::None) continue;
    Refuse(this, PositionFaultText(axis, fault));
    return false;
  }
  if (*SkipBlanks(CallsignEdit.GetText().c_str()) == 0) {
    Refuse(this, "Callsign must not be blank!");
    return false;
  }
  // This also catches a callsign of tabs alone, which the blank test above lets pass.
  if (HoldsControlCharacters(CallsignEdit.GetText())) {
    Refuse(this, "Callsign must not hold control characters!");
    return false;
  }
  if (HoldsControlCharacters(PathEdit.GetText())) {
    Refuse(this, "Unproto path must not hold control characters!");
    return false;
  }
  // Measured without leading blanks, because Done drops them before storing the path.
  if (!Ax25Only && std::strlen(SkipBlanks(PathEdit.GetText().c_str())) > CommandPathChars) {
    Refuse(this, ("Unproto path must be at most " + std::to_string(CommandPathChars) +
                  " characters: a command-mode TNC holds no more!").c_str());
    return false;
  }
  if (Ax25Only) {
    // Callsign and path are handed over as Done would store them, and an empty answer means that
    // both are accepted.
    const std::string why =
        Ax25Refusal(SkipBlanks(CallsignEdit.GetText().c_str()), SkipBlanks(PathEdit.GetText().c_str()));
    if (!why.empty()) {
      Refuse(this, why.c_str());
      return false;
    }
  }
  return true;
}

// The targets are the caller's own arrays. TAprsConfig::EditTncInfo writes them to the profile
// once Execute returns, so they must hold the final texts by then.
void TGetAPRSInfoDialog::Done() {
  CopyCut(CallsignTarget, CallsignSize, SkipBlanks(CallsignEdit.GetText().c_str()));
  CopyCut(PathTarget, UnprotoPathSize, SkipBlanks(PathEdit.GetText().c_str()));
  CopyCut(LatitudeTarget, LatitudeSize, LatitudeText());
  CopyCut(LongitudeTarget, LongitudeSize, LongitudeText());
}

// Zeros are added on the left in the hundredths too: 49, 3 and 5 with N give "4903.05N", so a lone
// 5 means 05 and not 50.
std::string TGetAPRSInfoDialog::LatitudeText() const {
  return Field(LatDegrees.GetText(), 2) + Field(LatMinutes.GetText(), 2) + "." + Field(LatHundredths.GetText(), 2) +
         NorthSouth;
}

std::string TGetAPRSInfoDialog::LongitudeText() const {
  return Field(LonDegrees.GetText(), 3) + Field(LonMinutes.GetText(), 2) + "." + Field(LonHundredths.GetText(), 2) +
         EastWest;
}

// --- beacon data ---

TAPRSBeaconDialog::TAPRSBeaconDialog(TWindow* parent, const char* name, char* beacon, int16* positInterval,
                                     int16* beaconInterval, TReportLayout* layout)
    : TDialog(parent, name),
      BeaconTarget(beacon),
      PositTarget(positInterval),
      BeaconIntervalTarget(beaconInterval),
      LayoutTarget(layout) {}

void TAPRSBeaconDialog::SetupWindow() {
  TDialog::SetupWindow();
  BeaconEdit.SetText(BeaconTarget);
  // Brought into what the two-character edits can show; kept even without "Done".
  for (int16* v : {PositTarget, BeaconIntervalTarget}) {
    if (*v > 99) *v = 99;
    if (*v < 0) *v = 0;
  }
  // Must follow the clamping above: 250 would need three characters, but is shown as 99.
  PositEdit.SetText(std::to_string(*PositTarget).c_str());
  IntervalEdit.SetText(std::to_string(*BeaconIntervalTarget).c_str());
  // The box knows two states, so any layout other than Standard shows unticked, and Done then
  // stores Classic.
  StandardBox.SetCheck(*LayoutTarget == TReportLayout::Standard);
}

bool TAPRSBeaconDialog::CanClose() {
  // Done relies on this check: with digits only and at most 99, std::stoi cannot throw there and
  // the value fits an int16.
  if (!InRange(PositEdit.GetText(), 0, 99) || !InRange(IntervalEdit.GetText(), 0, 99)) {
    Refuse(this, "Intervals must be in the range 0 to 99!");
    return false;
  }
  if (HoldsControlCharacters(BeaconEdit.GetText())) {
    Refuse(this, "Personal beacon text must not hold control characters!");
    return false;
  }
  if (BeaconEdit.GetText().find_first_of(BeaconForbidden) != std::string::npos) {
    Refuse(this, "Personal beacon text must not hold | or ~!");
    return false;
  }
  return true;
}

// The "0" put before each interval gives std::stoi a digit even when the edit is empty, which
// InRange accepts as 0. It changes no other value: "015" is read in base ten as 15.
void TAPRSBeaconDialog::Done() {
  CopyCut(BeaconTarget, PersonalBeaconSize, SkipBlanks(BeaconEdit.GetText().c_str()));
  *PositTarget = static_cast<int16>(std::stoi("0" + PositEdit.GetText()));
  *BeaconIntervalTarget = static_cast<int16>(std::stoi("0" + IntervalEdit.GetText()));
  *LayoutTarget = StandardBox.IsChecked() ? TReportLayout::Standard : TReportLayout::Classic;
}
