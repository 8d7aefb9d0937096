// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/service/profile_answer.h"

#include <cstdio>
#include <string>

#include "app/service/station_profile.h"
#include "aprs/settings_dialogs.h"

namespace {
// "4903.50N" into the dialog's degrees, minutes and hundredths; false when the text
// is not of that form, and the dialog keeps what it shows.
bool SplitPosition(const std::string& text, size_t degreeDigits, std::string& degrees, std::string& minutes,
                   std::string& hundredths, char& hemisphere) {
  if (text.size() != degreeDigits + 6 || text[degreeDigits + 2] != '.') return false;
  degrees = text.substr(0, degreeDigits);
  minutes = text.substr(degreeDigits, 2);
  hundredths = text.substr(degreeDigits + 3, 2);
  hemisphere = text.back();
  return true;
}
}  // namespace

void AnswerFromProfile(TDialog& dialog) {
  auto* info = dynamic_cast<TGetAPRSInfoDialog*>(&dialog);
  if (!info) return;
  const TStationProfile profile = TStationProfile::Read();
  if (!profile.Complete()) return;
  info->CallsignEdit.SetText(profile.Callsign.c_str());
  if (!profile.UnprotoPath.empty()) info->PathEdit.SetText(profile.UnprotoPath.c_str());
  std::string d, m, h;
  char side = 0;
  if (SplitPosition(profile.Latitude, 2, d, m, h, side) && (side == 'N' || side == 'S')) {
    info->LatDegrees.SetText(d.c_str());
    info->LatMinutes.SetText(m.c_str());
    info->LatHundredths.SetText(h.c_str());
    info->NorthSouth = side;
  }
  if (SplitPosition(profile.Longitude, 3, d, m, h, side) && (side == 'E' || side == 'W')) {
    info->LonDegrees.SetText(d.c_str());
    info->LonMinutes.SetText(m.c_str());
    info->LonHundredths.SetText(h.c_str());
    info->EastWest = side;
  }
  std::fprintf(stderr, "skelvaned: the TNC's settings differ from %s; programming the TNC from it (%s)\n",
               profile.Path.c_str(), profile.Callsign.c_str());
  // A value the dialog refuses is told as its box says, and the dialog is cancelled.
  dialog.PressButton(IDOK);
}
