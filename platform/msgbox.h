// SPDX-License-Identifier: GPL-3.0-or-later
// Modal message boxes with a caption, a text, an icon and one OK button.
// While one is open, timers and serial notifications keep being dispatched.
#pragma once

class TWindow;

constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_ICONSTOP = 0x0010;
constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

int MessageBox(TWindow* owner, const char* text, const char* caption, unsigned flags);

// The same box, shown from the message loop once the current handler has returned, so
// that the handler's work (taking station records) goes on while the box is open. A box
// with the same text and caption that is still waiting or open is not shown again. Without
// a message loop the box is shown at once.
void PostMessageBox(TWindow* owner, const char* text, const char* caption, unsigned flags);
