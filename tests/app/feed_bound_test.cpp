// SPDX-License-Identifier: GPL-3.0-or-later
// The station's feed under a flood: one notification takes a bounded share of the
// lines waiting, so that the message loop (and a SIGTERM) is served between shares.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <chrono>
#include <thread>

#include "platform/comm.h"
#include "serial/comm_port.h"
#include "tests/app/app_fixture.h"
#include "weather/logger_record.h"

namespace {

using Feed = AppTest;

// Waits until the bytes sent wait on the program's side of the line.
bool OnTheLine(const TTestPty& pty, int bytes) {
  for (int i = 0; i < 200; ++i) {
    int waiting = 0;
    if (ioctl(pty.SlaveFd(), FIONREAD, &waiting) == 0 && waiting >= bytes) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST_F(Feed, ANotificationTakesABoundedShareOfTheLinesAndTheNextTakesTheRest) {
  // As many lines as the driver's queue could hold records: the most one notification
  // takes.
  constexpr int LinesPerNotice = CommQueueBytes / StationRecordLength;
  TTestPty& com1 = StationFound(10);
  com1.Send(Record(601) + "\r");
  Pump();
  ASSERT_EQ(Win->WxData()->Time.Value, 601);

  // A flood of empty lines, then a record.
  const std::string flood = std::string(LinesPerNotice + 50, '\r') + Record(602) + "\r";
  com1.Send(flood);
  ASSERT_TRUE(OnTheLine(com1, static_cast<int>(flood.size())));
  const int16 device = Win->Ports()[0]->DeviceId;
  Win->EvCommNotify(device, CN_RECEIVE);
  EXPECT_EQ(Win->WxData()->Time.Value, 601) << "one notification read past its share";
  Win->EvCommNotify(device, CN_RECEIVE);
  EXPECT_EQ(Win->WxData()->Time.Value, 602);
}

}  // namespace
