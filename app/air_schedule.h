// SPDX-License-Identifier: GPL-3.0-or-later
// When the weather report and the beacon go on the air: each at its own interval of the
// station's minutes, the report first when both are due. Every string built is logged.
// The same for every kind of TNC and both layouts (TReportLayout).
#pragma once
#include <string>

#include "platform/types.h"

class TAprsConfig;
class TWxData;

// The log of the strings built, in the current directory.
constexpr const char AirLogName[] = "loginfo.txt";

class TAirSchedule {
public:
  // The string due at the station's minute, built and logged, its due time moved on by
  // its interval; empty when nothing is due.
  std::string NextDue(const TWxData& wx, const TAprsConfig& config);
  // After the beacon data dialog: each due time moves by the change of its interval.
  void IntervalsChanged(const TAprsConfig& config, int16 oldPosit, int16 oldBeacon);

  // The minute each string is due next; -1 before the first.
  int16 NextBeacon = -1;
  int16 NextWxReport = -1;
};
