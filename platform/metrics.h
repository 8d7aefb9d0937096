// SPDX-License-Identifier: GPL-3.0-or-later
// System metrics of the windowing backend.
#pragma once

enum class TMetric { CaptionHeight, MenuHeight };
int GetSystemMetrics(TMetric which);

struct TDialogUnits {
  int x = 8;   // horizontal base unit: 4 dialog units
  int y = 16;  // vertical base unit: 8 dialog units
};
TDialogUnits GetDialogBaseUnits();
// Dialog units per base unit, across and down.
constexpr int DuPerBaseUnitX = 4;
constexpr int DuPerBaseUnitY = 8;
// Height of the system font's character cell in pixels.
int SystemFontHeight();
