// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/tnc_kind_dialog.h"

#include "aprs/aprs_config.h"
#include "aprs/fixed_text.h"
#include "platform/msgbox.h"

// Lets the operator choose the kind of TNC and keeps the choice in the profile. EditTncKind reads
// the profile into a local TTncKindTexts, which the dialog reaches through its Target reference.
// SetupWindow fills the controls from Target, CanClose checks them and Done copies them back. The
// profile is written only when Execute returns something other than IDCANCEL.
TTncKindDialog::TTncKindDialog(TWindow* parent, const char* name, TTncKindTexts& texts)
    : TDialog(parent, name), Target(texts) {}

void TTncKindDialog::SetupWindow() {
  TDialog::SetupWindow();
  KissBox.SetCheck(Target.Kiss);
  PortEdit.SetText(Target.Port.c_str());
  BaudEdit.SetText(Target.Baud.c_str());
}

bool TTncKindDialog::CanClose() {
  if (!KissBox.IsChecked()) return true;
  TTncChoice where;
  if (!ParseKissPort(Trimmed(PortEdit.GetText()), where)) {
    MessageBox(this, "KISS port must be COM1 to COM4, or host:port with a port of 1 to 65535!", "Error",
               MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // ComIndex counts from 0, so 1 is shown as COM2. A host:port choice cannot clash with the
  // station.
  if (where.Wire == TKissWireKind::Serial && where.ComIndex == StationComIndex) {
    const std::string text = "COM" + std::to_string(where.ComIndex + 1) + " is the weather station's port!";
    MessageBox(this, text.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // Only success matters here: the parsed number is dropped, and Done stores the text itself.
  if (uint32 baud = 0; !ParseKissBaud(Trimmed(BaudEdit.GetText()), baud)) {
    const std::string text = "Serial speed must be one of " + KissSpeedList() + "!";
    MessageBox(this, text.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

// Stores port and speed in command mode too, so unticking the box does not lose them.
void TTncKindDialog::Done() {
  Target.Kiss = KissBox.IsChecked();
  Target.Port = Trimmed(PortEdit.GetText());
  Target.Baud = Trimmed(BaudEdit.GetText());
}

bool EditTncKind(TWindow* owner, int16 stationComIndex) {
  // Written through the settings, so that a profile made here starts as theirs does.
  const TAprsConfig settings(owner);
  TTncKindTexts texts;
  texts.Kiss = IsKissModeName(ReadTncKey(TncModeKey, settings.ProfilePath));
  texts.Port = ReadTncKey(KissPortKey, settings.ProfilePath);
  texts.Baud = ReadTncKey(KissBaudKey, settings.ProfilePath, std::to_string(DefaultKissBaud).c_str());
  TTncKindDialog dialog(owner, "TncKindDialog", texts);
  dialog.StationComIndex = stationComIndex;
  if (dialog.Execute() == IDCANCEL) return false;
  return settings.WriteProfile({{TncModeKey, texts.Kiss ? KissModeName : CommandModeName},
                                {KissPortKey, texts.Port.c_str()},
                                {KissBaudKey, texts.Baud.c_str()}});
}
