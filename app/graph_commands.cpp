// The Graphs commands and the graphs' share of the station feed.
#include "app/station_window.h"
#include "platform/types.h"
#include "resources/resources.h"
#include "ui/graph_dialog.h"
#include "weather/wxdata.h"

namespace {
struct TGraphRow {
  int Command;
  const char* Title;  // as the dialog's caption shows it
  const TDaySeries& (*Series)(const TDaySet& day);
  uint16 FloorAtZero;
  uint16 ScaleDivisor;
  uint16 ShownBit;  // of GraphsShown
  TGraphDialog* TStationWindow::*Dialog;
};

const TGraphRow GraphRows[] = {
    {CM_GRAPHPRESSURE, "Barametric Pressure",
     [](const TDaySet& d) -> const TDaySeries& { return d.Pressure; }, 0, 10, 0x01,
     &TStationWindow::PressureGraph},
    {CM_GRAPHOUTDOOR, "Outdoor Teperature",
     [](const TDaySet& d) -> const TDaySeries& { return d.TempOutdoor; }, 0, 10, 0x04,
     &TStationWindow::OutdoorGraph},
    {CM_GRAPHINDOOR, "Indoor Temperature",
     [](const TDaySet& d) -> const TDaySeries& { return d.TempIndoor; }, 0, 10, 0x02,
     &TStationWindow::IndoorGraph},
    {CM_GRAPHWIND, "Wind Speed",
     [](const TDaySet& d) -> const TDaySeries& { return d.WindSpeed; }, 1, 10, 0x08,
     &TStationWindow::WindGraph},
};
}  // namespace

void TStationWindow::OnGraph(int id) {
  for (const TGraphRow& row : GraphRows) {
    if (row.Command != id) continue;
    TGraphDialog*& dialog = this->*row.Dialog;
    if (dialog && (GraphsShown & row.ShownBit)) {
      dialog->Show(false);
      CheckMenuItem(id, false);
      GraphsShown = static_cast<uint16>(GraphsShown & ~row.ShownBit);
      return;
    }
    if (dialog) {
      dialog->Show(true);
    } else {
      TGraphSource source;
      source.Series = &row.Series(WxData->Today);
      source.FloorAtZero = row.FloorAtZero;
      source.ScaleDivisor = row.ScaleDivisor;
      dialog = new TGraphDialog(this, "GraphDialog", row.Title, source,
                                static_cast<uint16>(row.Command));
      // Without its window the dialog is of no use; the next command tries again.
      if (!dialog->CreateModeless()) {
        delete dialog;
        dialog = nullptr;
        return;
      }
    }
    CheckMenuItem(id, true);
    GraphsShown = static_cast<uint16>(GraphsShown | row.ShownBit);
    return;
  }
}

// Hidden dialogs are kept current too, so that they show the whole day when shown.
void TStationWindow::UpdateGraphs(bool rolled) {
  if (rolled) RescaleGraphs();
  const int16 slot = static_cast<int16>(WxData->Time.Value / 5);
  for (const TGraphRow& row : GraphRows)
    if (TGraphDialog* dialog = this->*row.Dialog) dialog->Graph->UpdateSlot(slot);
}

void TStationWindow::RescaleGraphs() {
  for (const TGraphRow& row : GraphRows)
    if (TGraphDialog* dialog = this->*row.Dialog) dialog->Graph->Rescale();
}
