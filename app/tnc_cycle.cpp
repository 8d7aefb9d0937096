// The TNC dialogue once the TNC has answered: the read-back of its settings, the
// settings the operator confirmed, converse mode, and the weather reports and
// beacons on their schedule.
#include <cstring>
#include <string>

#include "aprs/aprs_config.h"
#include "aprs/wx_strings.h"
#include "app/station_window.h"
#include "app/supervisor_state.h"
#include "resources/resources.h"
#include "serial/comm_port.h"
#include "ui/text_line.h"
#include "weather/wxdata.h"

namespace {
bool Querying(const TAprsConfig& c) { return c.Step >= 1 && c.Step <= 3; }
}  // namespace

void TStationWindow::TncFound(int16 port) {
  TncPort = port;
  Config = new TAprsConfig(this);
  StatusLine->SetText("Found TNC.");
  ScanState = Running;
  TickCount = 0;
  for (int i = 0; i < 4; ++i) {
    if (i == StationPort || i == TncPort || Ports[i] == nullptr) continue;
    delete Ports[i];
    Ports[i] = nullptr;
  }
  if (Querying(*Config)) Ports[TncPort]->WriteString(Config->NextSetupCommand());
}

void TStationWindow::TncCycle() {
  TCommPort* tnc = Ports[TncPort];
  while (tnc->ReadLine()) {
    const char* line = tnc->GetLine();
    TncLine->SetText(line);
    if (std::strcmp(line, "?What?") == 0) ConverseMode = 0;
    if (Querying(*Config) && Config->JudgeReply(line)) QueryAnswered();
  }
  // A TNC that never gives an accepted reply (an empty setting, capitals) would hold
  // the station off the air for good: after a while the setting counts as not given.
  if (Querying(*Config) && ++Config->ReplyWait >= ReplyTimeoutTicks) {
    Config->SkipQuery();
    QueryAnswered();
  }

  if (Config->Step >= 4) {
    if (ConverseMode == 1) {
      PokeTnc();
      ConverseMode = 0;
    } else {
      tnc->WriteString(Config->NextSetupCommand());
    }
  } else if (ConverseMode == 0) {
    if (!Querying(*Config)) {
      tnc->WriteString("CONV\r");
      ConverseMode = 1;
    }
  } else if (TickCount >= 10) {
    // Without the station its readings and its clock stand still: a report or a beacon
    // stamped with them would pass stale weather off as live. They are due again once
    // it is back.
    if (StationLoss.Lost) {
      StatusLine->SetText(LossText());
      TickCount = 0;
    } else if (const char* report = BuildWxReport(*WxData, NextWxReport, Config->PositInterval, Config->Latitude,
                                           Config->Longitude)) {
      SendToAir(report);
    } else if (const char* beacon = BuildBeacon(*WxData, NextBeacon, Config->BeaconInterval, Config->PersonalBeacon)) {
      SendToAir(beacon);
    } else {
      ShowStatus(WxData->NextSummaryLine());
      TickCount = 0;
    }
  }
}

void TStationWindow::QueryAnswered() {
  Config->ReplyWait = 0;
  if (Querying(*Config)) {
    Ports[TncPort]->WriteString(Config->NextSetupCommand());
    return;
  }
  Ports[TncPort]->WriteString("BEACON E 0\r");
  Config->CheckProfile();
  EnableMenuItem(CM_TNCINFO, true);
  EnableMenuItem(CM_USERDATA, true);
}

void TStationWindow::SendToAir(const char* text) {
  // Shown without its line end, which the line would draw as a box.
  const char* cr = std::strchr(text, '\r');
  TncLine->SetText(cr ? std::string(text, cr).c_str() : text);
  StatusLine->SetText("Sending beacon string");
  TickCount = 0;
  Ports[TncPort]->WriteString(text);
}

void TStationWindow::OnTncInfo() {
  if (Config) Config->EditTncInfo();
}

void TStationWindow::OnUserData() {
  if (!Config) return;
  const int16 oldPosit = Config->PositInterval;
  const int16 oldBeacon = Config->BeaconInterval;
  Config->EditBeaconData();
  NextWxReport = TWxData::AdjustMinute(NextWxReport, Config->PositInterval, oldPosit);
  NextBeacon = TWxData::AdjustMinute(NextBeacon, Config->BeaconInterval, oldBeacon);
}
