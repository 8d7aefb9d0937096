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
