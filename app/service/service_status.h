// SPDX-License-Identifier: GPL-3.0-or-later
// What `systemctl status` shows of the station: the state of each link and the time of
// the last record, in one line for the service manager's STATUS=.
#pragma once
#include <string>

class TStationWindow;

// e.g. "station COM1, TNC COM2, last record 2026-12-25 14:05 (station clock)"; a station
// whose line is open but whose records stopped is "silent".
std::string ServiceStatus(const TStationWindow& window);
