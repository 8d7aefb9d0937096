// SPDX-License-Identifier: GPL-3.0-or-later
// A day graph as an SVG picture: the graph window itself, painted into an SVG context.
#pragma once
#include <string>

struct TGraphKind;
class TDaySet;

std::string GraphSvg(const TGraphKind& kind, const TDaySet& day);
