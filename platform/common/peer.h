// SPDX-License-Identifier: GPL-3.0-or-later
// The backend's half of the window services. Each backend (FLTK, headless)
// implements these; the shared window code calls them.
#pragma once
#include <memory>
#include <string>

#include "platform/dialog.h"
#include "platform/window.h"

bool PeerCreate(TWindow& w);  // sets w.Peer on success
void PeerDestroy(TWindow& w);  // clears w.Peer
void PeerShow(TWindow& w, bool visible);
bool PeerIsVisible(const TWindow& w);
void PeerInvalidate(TWindow& w, bool erase);
TDCPtr PeerGetDC(TWindow& w);
void PeerCaptionChanged(TWindow& w);
void PeerMenuChanged(TWindow& w, int id, bool enabled, bool checked);
bool PeerSetTimer(TWindow& w, int id, unsigned periodMs);
void PeerKillTimer(TWindow& w, int id);
void PeerCloseRequested(TWindow& w);
TSize PeerClientSize(const TWindow& w);
// Runs the nested loop of a modal dialog until it is closed.
void PeerRunModal(TDialog& d);
void PeerEndModal(TDialog& d);
void PeerItemTextChanged(TDialog& d, int id, const std::string& text);
// Reads back what the user typed into an edit; false when the backend keeps nothing.
bool PeerReadItemText(const TDialog& d, int id, std::string& text);
void PeerItemCheckChanged(TDialog& d, int id, bool checked);
// Reads back whether the user ticked a check box; false when the backend keeps nothing.
bool PeerReadItemCheck(const TDialog& d, int id, bool& checked);

// Forgets the message boxes posted and not yet shown (a test starting afresh).
void DropPostedMessageBoxes();
