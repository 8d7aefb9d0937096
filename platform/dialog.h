// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs built from templates in dialog units: modal (result 1 for OK, 2 for any
// other close) or modeless. Controls are addressed by their id.
#pragma once
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/resource.h"
#include "platform/window.h"

class TDialog : public TWindow {
public:
  TDialog(TWindow* parent, const char* templateName);
  ~TDialog() override;

  // Runs the dialog modally in a nested loop; timers and serial notifications keep
  // being dispatched meanwhile. Returns IDOK (1) or IDCANCEL (2).
  int Execute();
  // Creates the dialog modeless.
  bool CreateModeless();
  void CloseDialog(int result);
  bool IsModalRunning() const { return Running; }

  // Button ids 1 (OK) and 2 (Cancel) close the dialog; OK only when CanClose agrees,
  // after Done has taken the controls' values.
  void EvCommand(int id) override;
  // The system close of a dialog is Cancel.
  void EvClose() override { EvCommand(IDCANCEL); }
  // Runs when the dialog closes with OK, after CanClose agreed.
  virtual void Done() {}

  void SetItemText(int id, const char* text);
  std::string GetItemText(int id) const;
  // The most characters the user can type into an edit; 0 for no limit.
  void LimitItemText(int id, int limit);
  int GetItemLimit(int id) const;
  // The state of a check box, as the user left it while the dialog is open.
  void CheckItem(int id, bool checked);
  bool IsItemChecked(int id) const;
  // Presses a button as the user would.
  void PressButton(int id) { EvCommand(id); }

  const TDialogTemplate* Template = nullptr;
  int Result = IDCANCEL;

protected:
  struct TItem {
    int Id;
    std::string Text;
    int Limit = 0;
    bool Checked = false;
  };
  TItem& Item(int id);
  std::vector<TItem> Items;
  bool Running = false;
  friend struct TWindowPeer;
};
