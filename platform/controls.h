// SPDX-License-Identifier: GPL-3.0-or-later
// Control objects of a dialog: an edit whose text is limited and read back with the
// same bound, a push button whose caption can change, and a check box. Each addresses its control
// in the dialog's template by id.
#pragma once
#include <string>

class TDialog;

class TEdit {
public:
  // An edit that takes at most textLen - 1 characters, as a buffer of textLen holds.
  TEdit(TDialog* parent, int id, int textLen);
  void SetText(const char* text);
  // The text, cut to textLen - 1 characters.
  std::string GetText() const;
  int Id;
  int TextLen;

private:
  TDialog* Parent;
};

class TButton {
public:
  TButton(TDialog* parent, int id);
  void SetCaption(const char* caption);
  std::string GetCaption() const;
  int Id;

private:
  TDialog* Parent;
};

class TCheckBox {
public:
  TCheckBox(TDialog* parent, int id);
  void SetCheck(bool checked);
  bool IsChecked() const;
  int Id;

private:
  TDialog* Parent;
};
