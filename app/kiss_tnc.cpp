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
  // A TNC not there at the start is told so at once, before anything calls it found.
  Wire->Watch(At.Watch);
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
      Hint.FrameHeard();
      At.TncLine.SetText(line.c_str());
      At.Counters.NoteHeard(At.Wx, line);
    });
    Hint.Bytes(buf, static_cast<size_t>(n));
  }
  Hint.TellIfPrompted(Wire->Name(), At.Status);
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
  const std::string refusal = Settings->ProfileRefusal.empty()
                                  ? Ax25Refusal(Settings->Callsign, Settings->UnprotoPath)
                                  : Settings->ProfileRefusal;
  TellRefusal(refusal);
  const TWireState wire = Wire->State();
  TellStall(wire);
  // Frames typed into a command-mode TNC are commands of garbage: none go while it looks so.
  if (wire == TWireState::Ready && refusal.empty() && !Hint.Told()) {
    if (const std::string due = At.Schedule.NextDue(At.Wx, *Settings); !due.empty()) {
      SendToAir(due);
      return;
    }
  }
  if (!refusal.empty()) {
    At.Watch.ShowStatus(refusal.c_str());
  } else if (Hint.Told()) {
    At.Watch.ShowStatus(CommandModeHintText);
  } else if (wire == TWireState::Stalled) {
    At.Watch.ShowStatus(KissStallText);
  } else {
    At.Watch.ShowNextLine(At.Wx);
  }
  At.Ticks.Restart();
}

// e.g.
//   skelvane: COM2 (/dev/ttyUSB1): nothing is sent on the air: A KISS TNC cannot carry the callsign "N0CALL-16": "N0CALL-16" has no SSID of 0 to 15 after its '-'!
void TKissTnc::TellRefusal(const std::string& refusal) {
  if (refusal == ToldRefusal) return;
  ToldRefusal = refusal;
  if (!refusal.empty()) TellOnStderr(Wire->Name(), "nothing is sent on the air: " + refusal);
}

// e.g.
//   skelvane: 127.0.0.1:8001: the TNC takes no more bytes; nothing is sent on the air until it does
void TKissTnc::TellStall(TWireState wire) {
  if (wire == TWireState::Down) return;  // the port watch tells that
  const bool stalled = wire == TWireState::Stalled;
  if (stalled == Stalled) return;
  Stalled = stalled;
  TellOnStderr(Wire->Name(), stalled ? "the TNC takes no more bytes; nothing is sent on the air until it does"
                                     : "the TNC takes bytes again");
}

void TKissTnc::SendToAir(const std::string& text) {
  // The information field is the string without the CR that ends a line in command mode.
  const std::string info = text.substr(0, text.find('\r'));
  At.TncLine.SetText(info.c_str());
  At.Ticks.Restart();
  TAx25Address source, destination;
  std::vector<TAx25Address> digipeaters;
  ParseAx25Address(Settings->Callsign, source);
  ParseAx25Address(Ax25AprsDestination, destination);
  ParseAx25Path(Settings->UnprotoPath, digipeaters);
  if (!Wire->Write(KissDataFrame(EncodeUiFrame(source, destination, digipeaters, info)))) {
    At.Status.SetText("The TNC did not take the string; it is not sent.");
    return;
  }
  At.Status.SetText("Sending beacon string");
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
