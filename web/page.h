// SPDX-License-Identifier: GPL-3.0-or-later
// /: the station's page, with everything it needs inside it (no file and nothing
// from outside is fetched: a shack has no guaranteed internet).
//
// The elements a browser or a test can rely on, by id:
//   readout-<name>   one per reading ("readout-TTempO"), in the panel's order, holding
//                    a .label with the panel's label and
//   reading-<name>   the reading's text as the panel shows it ("72.5F")
//   status           the status line        summary      the last daily summary line
//   last-record      the time of the last record ("2026-12-25 14:05", or "none yet"),
//                    of class "stale" once records have stopped
//   graph-<kind>     the <img> of today's graph: pressure, outdoor, indoor, wind
//   frames-sent      <ol> of the last frames sent, newest first, one <li> each
//   frames-heard     <ol> of the last frames heard, newest first
//   history          the link to /history, while the archive is on
// The page polls /now.json every 2 seconds and updates these in place; body's
// data-polls counts the answers it took, data-last-record is the last record seen.
// When the last record changes the graphs are fetched again.
#pragma once
#include <string>

struct TStationView;

std::string PageHtml(const TStationView& view);
