// SPDX-License-Identifier: GPL-3.0-or-later
// The service's answer to the settings dialogs: nobody is there to type, so the TNC /
// APRS info dialog is filled from the profile and closed with "Done", exactly as an
// operator copying the profile would do. Without a complete profile, and for every
// other dialog, there is no answer: the dialog is cancelled.
#pragma once

class TDialog;

void AnswerFromProfile(TDialog& dialog);
