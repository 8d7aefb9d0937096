// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/feed_watch.h"

#include <chrono>

void TFeedWatch::Taken() {
  using namespace std::chrono;
  LastRecordTime_ = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  QuietTicks = 0;
  if (State_ == TFeedState::Stale) Returned = true;
  State_ = TFeedState::Fresh;
}

// The ticks, not the computer's clock, measure the silence: a clock set by NTP or by
// hand neither makes a working station stale nor hides a silent one.
TFeedChange TFeedWatch::Tick() {
  if (Returned) {
    Returned = false;
    return TFeedChange::Back;
  }
  if (QuietTicks >= StaleAfterTicks || ++QuietTicks < StaleAfterTicks) return TFeedChange::None;
  State_ = TFeedState::Stale;
  return TFeedChange::Stopped;
}
