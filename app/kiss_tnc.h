// SPDX-License-Identifier: GPL-3.0-or-later
// A KISS TNC: it sends every frame it is given and hands over every frame it hears, and
// has no settings of its own. The station values come from the profile (asked for in
// the info dialog when there is no callsign); each report and beacon of the schedule
// goes out as one AX.25 UI frame, and what the TNC hears is shown as monitor lines.
#pragma once
#include <memory>
#include <string>

#include "app/tnc_link.h"
#include "aprs/kiss_codec.h"

class TKissWire;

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
  void SendToAir(const std::string& text);
  TTncSurroundings At;
  std::unique_ptr<TKissWire> Wire;
  std::unique_ptr<TAprsConfig> Settings;
  TKissDecoder Decoder;
};
