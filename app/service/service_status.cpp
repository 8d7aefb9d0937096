// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/service/service_status.h"

#include "app/feed_watch.h"
#include "app/station_link.h"
#include "app/station_window.h"
#include "app/tnc_link.h"
#include "aprs/tnc_choice.h"
#include "web/station_text.h"

namespace {
// Puts the state of the station, the TNC and the last record into one line of text. ServiceStatus
// joins the parts that the helpers build, and it only reads the window, so the supervisor timer
// can call it on each tick and compare the result with the last one sent. Port indexes count from
// 0, so index 0 reads COM1.
std::string ComName(int16 index) { return "COM" + std::to_string(index + 1); }

std::string StationState(const TStationWindow& w) {
  if (w.StationPort() < 0) return "looking for the station";
  // A lost port outranks a stale feed.
  const char* state = w.StationLost() ? " lost" : w.Station().Feed().Stale() ? " silent" : "";
  return "station " + ComName(w.StationPort()) + state;
}

std::string TncState(const TStationWindow& w) {
  // Empty while the station is still sought, so ServiceStatus leaves out this part and its comma.
  if (w.ScanState() == SeekStation || w.ScanState() == AwaitStation) return "";
  if (w.ScanState() == SeekTnc || w.TncSearchDue() > 0) return "looking for the TNC";
  const TTncLink* tnc = w.Tnc();
  if (!tnc) return "no TNC";
  const std::string where =
      w.Choice().Mode == TTncMode::Kiss ? "KISS TNC " + w.Choice().PortText : "TNC " + ComName(tnc->Port());
  if (tnc->Lost()) return where + " lost";
  // ConverseMode is also 0 for a KISS TNC, hence the test of the mode first.
  if (w.Choice().Mode == TTncMode::Command && w.ConverseMode() == 0) return where + " setting up";
  return where;
}
}  // namespace

std::string ServiceStatus(const TStationWindow& w) {
  std::string text = StationState(w);
  if (const std::string tnc = TncState(w); !tnc.empty()) text += ", " + tnc;
  const std::string last = LastRecordText(*w.WxData());
  return text + ", last record " + (last.empty() ? "none yet" : last + " (station clock)");
}
