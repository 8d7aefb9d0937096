// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/aprs_is_dialog.h"

#include "aprs/aprs_config.h"
#include "aprs/fixed_text.h"
#include "platform/msgbox.h"

// Lets the operator edit the link's four settings as plain texts. EditAprsIs reads them from the
// profile into a local struct, which the dialog holds by reference: SetupWindow copies it into the
// edits, CanClose checks the edits, and Done copies them back for EditAprsIs to save. The struct
// must therefore outlive the dialog, and Callsign must be set before Execute, because the check
// uses it.
TAprsIsDialog::TAprsIsDialog(TWindow* parent, const char* name, TAprsIsTexts& texts)
    : TDialog(parent, name), Target(texts) {}

void TAprsIsDialog::SetupWindow() {
  TDialog::SetupWindow();
  ServerEdit.SetText(Target.Server.c_str());
  LoginEdit.SetText(Target.Login.c_str());
  PasscodeEdit.SetText(Target.Passcode.c_str());
  IntervalEdit.SetText(Target.Interval.c_str());
}

// An empty server is the link off: nothing else is checked then.
bool TAprsIsDialog::CanClose() {
  const std::string server = Trimmed(ServerEdit.GetText());
  if (server.empty()) return true;
  const std::string fault = AprsIsFault(server, Trimmed(LoginEdit.GetText()), Trimmed(PasscodeEdit.GetText()),
                                        Trimmed(IntervalEdit.GetText()), Callsign);
  if (fault.empty()) return true;
  MessageBox(this, fault.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// Trims just as CanClose does, so the stored texts are those it checked; with an empty server the
// other three are stored unchecked.
void TAprsIsDialog::Done() {
  Target.Server = Trimmed(ServerEdit.GetText());
  Target.Login = Trimmed(LoginEdit.GetText());
  Target.Passcode = Trimmed(PasscodeEdit.GetText());
  Target.Interval = Trimmed(IntervalEdit.GetText());
}

bool EditAprsIs(TWindow* owner) {
  const std::string path = ProfilePathIn("");
  TAprsIsTexts texts{ReadAprsIsKey(AprsIsServerKey, path, AprsIsServerSize), ReadAprsIsKey(AprsIsLoginKey, path, AprsIsLoginSize),
                     ReadAprsIsKey(AprsIsPasscodeKey, path, AprsIsPasscodeSize),
                     ReadAprsIsKey(AprsIsIntervalKey, path, AprsIsIntervalSize)};
  TAprsIsDialog dialog(owner, "AprsIsDialog", texts);
  dialog.Callsign = ReadAprsIsKey("Callsign", path, CallsignSize);
  if (dialog.Execute() == IDCANCEL) return false;
  // False covers both a cancel and a failed write; only the failed write shows a box.
  if (WriteAprsIsKeys(path, texts.Server, texts.Login, texts.Passcode, texts.Interval)) return true;
  MessageBox(owner, ("Could not save " + path + ".").c_str(), "Error", MB_OK | MB_ICONSTOP);
  return false;
}
