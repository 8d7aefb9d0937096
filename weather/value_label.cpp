/*
 * Paints a caption with a separator and, under it, the current text of a reading. Refresh compares
 * the reading with the value last seen and invalidates the window only on a change; Paint then
 * prints the reading afresh. The caption is an owned copy, while the reading is only pointed to.
 */
#include "weather/value_label.h"

#include <cstring>
#include <ostream>
#include <streambuf>

#include "weather/readings.h"

namespace {
// An output stream over a fixed buffer that silently stops at its end.
class TFixedBuf : public std::streambuf {
public:
  TFixedBuf(char* buf, size_t size) { setp(buf, buf + size); }
  size_t Written() const { return static_cast<size_t>(pptr() - pbase()); }
};
}  // namespace

TValueLabel::TValueLabel(TWindow* parent, const char* name, const TD3WindowAttr& attr,
                         const char* label, TReading* reading)
    : TD3Window(parent, name, attr), Reading(reading) {
  if (label) {
    size_t n = std::strlen(label);
    LabelLen = static_cast<int16>(n);
    Label = new char[n + 1];
    std::memcpy(Label, label, n + 1);
  }
}

TValueLabel::~TValueLabel() { delete[] Label; }

void TValueLabel::Paint(TDC& dc) {
  TD3Window::Paint(dc);
  dc.SetBkMode(TRANSPARENT);
  if (Label) {
    dc.TextOut(5, 5, Label, LabelLen);
    DrawSeparator(25);
  }
  dc.SetBkMode(TRANSPARENT);
  // One byte is held back, so the zero written at Written() fits even when the text fills the
  // buffer.
  TFixedBuf buf(Text, sizeof Text - 1);
  std::ostream out(&buf);
  if (Reading) Reading->Print(out);
  Text[buf.Written()] = 0;
  dc.TextOut(5, 28, Text, static_cast<int>(std::strlen(Text)));
}

void TValueLabel::Refresh() {
  if (!Reading || Reading->Value == LastValue) return;
  LastValue = Reading->Value;
  Invalidate(true);
}
