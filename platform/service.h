// SPDX-License-Identifier: GPL-3.0-or-later
// What the service backend offers the program that runs on it, beyond the window
// services (whose windows it never draws): the stop and hangup signals, a pause that
// keeps the loop running, the answers to modal dialogs, and the service manager's
// notifications. Only the service program links it.
#pragma once
#include <functional>

class TDialog;

namespace service {

// True once SIGTERM or SIGINT has asked the program to end; the main window has then
// been asked to close.
bool StopRequested();
// fn runs from the loop at every SIGHUP.
void OnHangup(std::function<void()> fn);
// Runs the loop for ms milliseconds, or until a stop is requested (then false).
bool Pause(unsigned ms);

// A modal dialog is handed to fn, which may fill its edits and press its buttons; a
// dialog that is still open afterwards (every dialog, without fn) closes as Cancel.
void AnswerDialogs(std::function<void(TDialog&)> fn);

// Tells the service manager that the service has started its work; nothing without one.
void NotifyReady();
// Tells the service manager what the service is doing, one line it shows as is.
void NotifyStatus(const char* text);

}  // namespace service
