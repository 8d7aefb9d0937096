// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/graph_svg.h"

#include "ui/graph_kinds.h"
#include "web/svg_dc.h"

// The window is made without a parent and never created: it scales itself at
// construction and paints into any context, as its dialog's does on screen.
std::string GraphSvg(const TGraphKind& kind, const TDaySet& day) {
  const TD3WindowAttr attr = GraphWindowAttr();
  TGraphWindow graph(nullptr, "Graph", attr, GraphSourceOf(kind, day));
  TWindowClass wc;
  graph.GetWindowClass(wc);
  TSvgDC dc(attr.W, attr.H, wc.Background);
  graph.Paint(dc);
  return dc.Svg(kind.PageTitle);
}
