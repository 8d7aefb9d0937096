#include "ui/graph_dialog.h"

#include "platform/metrics.h"

TGraphDialog::TGraphDialog(TWindow* parent, const char* resourceName, const char* title,
                           const TGraphSource& source, uint16 commandId)
    : TDialog(parent, resourceName) {
  SetCaption(title);
  CommandId = commandId;
  const TDialogUnits du = GetDialogBaseUnits();
  TD3WindowAttr a;
  a.X = 0;
  a.Y = 0;
  a.W = static_cast<int16>(static_cast<int16>(du.x * 320) / 4);
  a.H = static_cast<int16>(static_cast<int16>(du.y * 140) / 8);
  a.Flags = D3_BOTTOM | D3_LEFT | D3_RIGHT | D3_TOP | D3_DOUBLE;
  a.Highlight = RGB(0xFF, 0xFF, 0xFF);
  a.Shadow = RGB(0, 0, 0);
  a.Background = RGB(0xC0, 0xC0, 0xC0);
  a.ClassName = "WxGraph";
  Graph = new TGraphWindow(this, "Graph", a, source);
}

TGraphDialog::~TGraphDialog() {
  delete Graph;
  Graph = nullptr;
}

void TGraphDialog::EvClose() {
  if (Parent) Parent->EvCommand(CommandId);
}
