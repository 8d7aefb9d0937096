// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resource.h"

namespace {
// In dialog units; the caption is replaced by the graph's title. The template's own
// font (10 point Arial) sizes nothing: the graph is laid out in system-font units.
const TDialogTemplate GraphDialog{"GraphDialog", "Wx Graph", 5, 16, 320, 140, {}};
}  // namespace

void RegisterGraphDialog() { RegisterDialog(&GraphDialog); }
