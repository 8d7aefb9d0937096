// SPDX-License-Identifier: GPL-3.0-or-later
// A KISS TNC: it sends every frame it is given and hands over every frame it hears, and
// has no settings of its own. The station values come from the profile (asked for in
// the info dialog when there is no callsign); each report and beacon of the schedule
// goes out as one AX.25 UI frame, and what the TNC hears is shown as monitor lines.
#pragma once
#include <memory>
#include <string>

#include "app/kiss_hint.h"
#include "app/kiss_wire.h"
#include "app/tnc_link.h"
#include "aprs/kiss_codec.h"

class TKissTnc : public TTncLink {
public:
  // wire is the line to the TNC.
  TKissTnc(const TTncSurroundings& around, std::unique_ptr<TKissWire> wire);
  ~TKissTnc() override;

  void Start() override;
  void Tick() override;
  void WatchPort() override;
  bool Lost() const override;
  int16 Port() const override;
  void EditTncInfo() override;
  void EditUserData() override;
  TAprsConfig& Config() override { return *Settings; }

private:
  void ReadFrames();
  // Told once each, on standard error, when it starts (and a stall when it ends).
  void TellRefusal(const std::string& refusal);
  void TellStall(TWireState wire);
  void SendToAir(const std::string& text);
  TTncSurroundings At;
  std::unique_ptr<TKissWire> Wire;
  std::unique_ptr<TAprsConfig> Settings;
  TKissDecoder Decoder;
  TCommandModeHint Hint;    // a command-mode TNC named as KISS
  std::string ToldRefusal;  // why the settings cannot be sent, as last told
  bool Stalled = false;     // the TNC took nothing more, as last told
};

// The status line while the TNC takes no more bytes.
constexpr const char KissStallText[] = "TNC takes no more bytes.  Nothing is sent on the air.";
