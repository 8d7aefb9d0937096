// SPDX-License-Identifier: GPL-3.0-or-later
// The APRS-IS dialog: the server, the login, the passcode and the interval. It shows the
// profile's four keys when it opens, refuses on "Done" what cannot be valid (the checks
// of aprs/aprs_is_choice.h) and writes them back; the window then takes the link up anew.
// An empty server turns the link off.
#pragma once
#include <string>

#include "aprs/aprs_is_choice.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_ids.h"

struct TAprsIsTexts {
  std::string Server;
  std::string Login;
  std::string Passcode;
  std::string Interval;
};

class TAprsIsDialog : public TDialog {
public:
  TAprsIsDialog(TWindow* parent, const char* name, TAprsIsTexts& texts);
  void SetupWindow() override;
  bool CanClose() override;
  void Done() override;

  TAprsIsTexts& Target;  // not owned
  std::string Callsign;  // the profile's, for an empty login
  TEdit ServerEdit{this, IDC_APRSISSERVER, AprsIsServerSize};
  TEdit LoginEdit{this, IDC_APRSISLOGIN, AprsIsLoginSize};
  TEdit PasscodeEdit{this, IDC_APRSISPASSCODE, AprsIsPasscodeSize};
  TEdit IntervalEdit{this, IDC_APRSISINTERVAL, AprsIsIntervalSize};
};

// Runs the dialog over the profile in the current directory; true when the keys were
// written (a failed write is told in a box). Cancel writes nothing.
bool EditAprsIs(TWindow* owner);
