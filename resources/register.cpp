// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/resources.h"

// Registers the menu, the dialogs and the icon through one call. A static flag makes repeated
// calls harmless, so each test's set-up can call it again within one process.
void RegisterMainMenu();
void RegisterAboutDialog();
void RegisterGraphDialog();
void RegisterSkelvaneIcon();
void RegisterAprsDialogs();
void RegisterTncKindDialog();
void RegisterAprsIsDialog();
void RegisterClimateDialog();

void RegisterSkelvaneResources() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterMainMenu();
  RegisterAboutDialog();
  RegisterGraphDialog();
  RegisterSkelvaneIcon();
  RegisterAprsDialogs();
  RegisterTncKindDialog();
  RegisterAprsIsDialog();
  RegisterClimateDialog();
}
