// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/value_label.h"

#include <cstring>

#include "weather/readings.h"

// Paints a label, a separator and the text of a reading it doesn't own, which must outlive it.
// Paint formats the value afresh each time, while Refresh compares the raw number with LastValue
// and only invalidates the window.
TValueLabel::TValueLabel(TWindow* parent, const char* name, const TD3WindowAttr& attr,
                         const char* label, TReading* reading)
    : TD3Window(parent, name, attr), Reading(reading) {
  if (label) {
    size_t n = std::strlen(label);
    LabelLen = static_cast<int16>(n);
    // The extra byte takes the terminator, so GetLabel returns a proper C string.
    Label = new char[n + 1];
    std::memcpy(Label, label, n + 1);
  }
}

TValueLabel::~TValueLabel() { delete[] Label; }

void TValueLabel::Paint(TDC& dc) {
  TD3Window::Paint(dc);
  dc.SetBkMode(TRANSPARENT);
  if (Label) {
    dc.TextOut(TextLeft, LabelTop, Label, LabelLen);
    DrawSeparator(SeparatorY);
  }
  dc.SetBkMode(TRANSPARENT);
  TTextStream out(Text, sizeof Text);
  // With no reading, nothing is printed to the stream.
  if (Reading) Reading->Print(out);
  dc.TextOut(TextLeft, ValueTop, Text, static_cast<int>(out.Length()));
}

void TValueLabel::Refresh() {
  if (!Reading || Reading->Value == LastValue) return;
  LastValue = Reading->Value;
  Invalidate(true);
}
