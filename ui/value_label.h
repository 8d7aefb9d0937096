// SPDX-License-Identifier: GPL-3.0-or-later
// One readout of the panel: a label over an etched line over the formatted value.
#pragma once
#include "ui/d3window.h"

class TReading;

class TValueLabel : public TD3Window {
public:
  TValueLabel(TWindow* parent, const char* name, const TD3WindowAttr& attr, const char* label,
              TReading* reading);
  ~TValueLabel() override;

  void Paint(TDC& dc) override;
  // Repaints only when the reading's value changed since the last look.
  void Refresh();

  const char* GetLabel() const { return Label; }
  const TReading* GetReading() const { return Reading; }

protected:
  // Pixels in the readout: the texts' left edge, the label's top, the etched line under
  // it and the value's top.
  static constexpr int TextLeft = 5, LabelTop = 5, SeparatorY = 25, ValueTop = 28;

  char* Label = nullptr;  // owned copy, or null
  int16 LabelLen = 0;
  TReading* Reading = nullptr;  // not owned
  int16 LastValue = 0;
  static constexpr int TextSize = 32;  // room for any value with its unit
  char Text[TextSize] = {};
};
