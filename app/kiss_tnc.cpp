// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kiss_tnc.h"

#include <vector>

#include "app/air_schedule.h"
#include "app/kiss_wire.h"
#include "app/port_watch.h"
#include "app/station_counters.h"
#include "app/tick_counter.h"
#include "aprs/aprs_config.h"
#include "aprs/ax25_frame.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "ui/text_line.h"
#include "weather/wxdata.h"

TKissTnc::TKissTnc(const TTncSurroundings& around, std::unique_ptr<TKissWire> wire)
    : At(around),
      Wire(std::move(wire)),
      Settings(std::make_unique<TAprsConfig>(&around.Owner)),
      Decoder(Ax25MaxFrameBytes) {
  Settings->Ax25Only = true;
}

TKissTnc::~TKissTnc() = default;

void TKissTnc::Start() {
  const bool complete = Settings->ReadStationValues();
  Wire->Open();
  At.Owner.EnableMenuItem(CM_TNCINFO, true);
  At.Owner.EnableMenuItem(CM_USERDATA, true);
  // A first run, or a profile position no receiver takes: the operator gives the values.
  if (!complete) Settings->EditTncInfo();
}

bool TKissTnc::Lost() const { return At.Watch.Lost(TLinkKind::Tnc); }

int16 TKissTnc::Port() const { return Wire->Port(); }

void TKissTnc::ReadFrames() {
  uint8 buf[512];
  for (int n; (n = Wire->Read(buf, sizeof buf)) > 0;) {
    Decoder.Feed(buf, static_cast<size_t>(n), [this](const uint8* frame, size_t size) {
      std::string line;
      if (!DecodeUiFrame(frame, size, line)) return;
      At.TncLine.SetText(line.c_str());
      At.Counters.NoteHeard(At.Wx, line);
    });
  }
}

void TKissTnc::Tick() {
  ReadFrames();
  if (At.Ticks.Count() < StatusLineTicks) return;
  // As with a command-mode TNC: nothing stamped with a silent station's readings, and
  // nothing built while the TNC cannot take it or the settings cannot be carried.
  if (At.Watch.StationSilent()) {
    At.Status.SetText(At.Watch.LossText());
    At.Ticks.Restart();
    return;
  }
  if (Wire->Up() && Ax25Refusal(Settings->Callsign, Settings->UnprotoPath).empty()) {
    if (const std::string due = At.Schedule.NextDue(At.Wx, *Settings); !due.empty()) {
      SendToAir(due);
      return;
    }
  }
  At.Watch.ShowStatus(At.Wx.NextSummaryLine());
  At.Ticks.Restart();
}

void TKissTnc::SendToAir(const std::string& text) {
  // The information field is the string without the CR that ends a line in command mode.
  const std::string info = text.substr(0, text.find('\r'));
  At.TncLine.SetText(info.c_str());
  At.Status.SetText("Sending beacon string");
  At.Ticks.Restart();
  TAx25Address source, destination;
  std::vector<TAx25Address> digipeaters;
  ParseAx25Address(Settings->Callsign, source);
  ParseAx25Address(Ax25AprsDestination, destination);
  ParseAx25Path(Settings->UnprotoPath, digipeaters);
  Wire->Write(KissDataFrame(EncodeUiFrame(source, destination, digipeaters, info)));
  At.Counters.NoteSent(At.Wx, info);
}

void TKissTnc::WatchPort() {
  if (!Wire->Watch(At.Watch)) return;
  At.Watch.ShowStatus("Found TNC again.");
  At.Ticks.Restart();
  Decoder = TKissDecoder(Ax25MaxFrameBytes);
}

void TKissTnc::EditTncInfo() { Settings->EditTncInfo(); }

void TKissTnc::EditUserData() {
  const int16 oldPosit = Settings->PositInterval;
  const int16 oldBeacon = Settings->BeaconInterval;
  Settings->EditBeaconData();
  At.Schedule.IntervalsChanged(*Settings, oldPosit, oldBeacon);
}
