// SPDX-License-Identifier: GPL-3.0-or-later
// A framed pane that shows a plain-text report line by line in a fixed-width font, as
// the report is printed: its columns line up only so.
#pragma once
#include <string>
#include <vector>

#include "ui/d3window.h"

// The pane's font: a cell of this many pixels, of the fixed-width family.
constexpr int ReportCellPx = 13;
constexpr const char ReportFace[] = "Monospace";

class TReportView : public TD3Window {
public:
  TReportView(TWindow* parent, int16 x, int16 y, int16 w, int16 h);
  ~TReportView() override;

  void SetText(const std::string& text);
  const std::vector<std::string>& Lines() const { return Lines_; }
  void Paint(TDC& dc) override;

private:
  std::vector<std::string> Lines_;
  HFONT Font = nullptr;
};
