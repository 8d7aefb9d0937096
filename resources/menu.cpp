// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resource.h"
#include "resources/resources.h"

namespace {
const TMenuTemplate MainMenu{
    "MainMenu",
    {
        {"&File", 0, MF_POPUP,
         {{"&Open", CM_FILEOPEN, 0, {}},
          {"&Save", CM_FILESAVE, 0, {}},
          {"&Climate report...", CM_CLIMATEREPORT, 0, {}},
          {"E&xit", CM_EXIT, 0, {}}}},
        {"&Graphs", 0, MF_POPUP,
         {{"&Pressure", CM_GRAPHPRESSURE, 0, {}},
          {"&Outdoor Temp", CM_GRAPHOUTDOOR, 0, {}},
          {"&Indoor Temp", CM_GRAPHINDOOR, 0, {}},
          {"Wind &Speed", CM_GRAPHWIND, 0, {}}}},
        // The first two are usable only once the TNC has told its settings; the kind
        // of TNC can be chosen, the TNC searched for again and APRS-IS set, at any time.
        {"&Settings", 0, MF_POPUP,
         {{"APRS &TNC info", CM_TNCINFO, MF_GRAYED, {}},
          {"APRS &User Data", CM_USERDATA, MF_GRAYED, {}},
          {"TNC &Kind...", CM_TNCKIND, 0, {}},
          {"&Search for TNC", CM_TNCSEARCH, 0, {}},
          {"APRS-&IS...", CM_APRSIS, 0, {}}}},
        {"&Help", 0, MF_POPUP | MF_HELP, {{"&About", CM_HELPABOUT, 0, {}}}},
    }};
}  // namespace

void RegisterMainMenu() { RegisterMenu(&MainMenu); }
