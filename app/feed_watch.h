// SPDX-License-Identifier: GPL-3.0-or-later
// A station that stops sending while its line stays open: no loss, no error, only no
// records, and readings that stand still. The watch counts the supervisor ticks since
// the last record taken and calls the feed stale after StaleAfterSeconds; the station
// link tells each change, and the air is held while it lasts.
#pragma once
#include <cstdint>

#include "app/tick_counter.h"
#include "platform/types.h"
#include "web/station_view.h"

// A station sends a record every second or so: two minutes without one are a hundred
// and more missed, not a slow moment.
constexpr int StaleAfterSeconds = 120;
constexpr int16 StaleAfterTicks = TicksOf(StaleAfterSeconds * 1000u);

// What a tick saw happen to the feed.
enum class TFeedChange { None, Stopped, Back };

class TFeedWatch {
public:
  // A record was taken into the day, now.
  void Taken();
  // One supervisor tick of a feed that has begun (the station is known).
  TFeedChange Tick();

  TFeedState State() const { return State_; }
  bool Stale() const { return State_ == TFeedState::Stale; }
  // The computer's time of the last record taken, in seconds since 1970 UTC; 0 before
  // the first.
  std::int64_t LastRecordTime() const { return LastRecordTime_; }

private:
  TFeedState State_ = TFeedState::Waiting;
  bool Returned = false;  // a record came while stale; told on the next tick
  int16 QuietTicks = 0;   // ticks since the last record, up to StaleAfterTicks
  std::int64_t LastRecordTime_ = 0;
};
