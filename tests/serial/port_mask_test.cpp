// SPDX-License-Identifier: GPL-3.0-or-later
// TPortMask: which COM ports can be opened.
#include "serial/port_mask.h"

#include <fcntl.h>
#include <sys/file.h>

#include "tests/serial/serial_test_util.h"

namespace {

using PortMask = SerialTest;

TEST_F(PortMask, FindsThePortsThatOpenAndLeavesThemFree) {
  TTestPty com1, com3;
  MapComPort(1, com1.Path());
  MapComPort(3, com3.Path());
  TPortMask mask(1, 4);
  // Port n sets bit n - 1: COM1 gives 1 and COM3 gives 4, together 5.
  EXPECT_EQ(static_cast<uint16>(mask), 5);
  // The bit follows the port number, not its place in the range: COM3 is still 4 when the range
  // starts at 2.
  EXPECT_EQ(TPortMask(2, 3).Mask, 4);
  // The probe closed what it opened.
  for (const char* name : {"COM1", "COM3"}) {
    int16 id = OpenComm(name, CommQueueBytes, CommQueueBytes);
    EXPECT_GE(id, 0) << name;
    CloseComm(id);
  }
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(PortMask, PortsHeldElsewhereOrUnopenableAreAbsent) {
  TTestPty com1, com2, com4;
  MapComPort(1, com1.Path());
  MapComPort(2, com2.Path());
  MapComPort(3, "/dev/null");  // exists, but is no terminal
  MapComPort(4, com4.Path());
  TPortHolder holder("COM1");
  ASSERT_TRUE(holder.Holding);
  int locker = open(com4.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(locker, 0);
  // An flock belongs to the open file description, so this lock conflicts with a separate open
  // even within one process.
  ASSERT_EQ(flock(locker, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(TPortMask(1, 4).Mask, 2);
  close(locker);
  // Closing the descriptor drops its lock, so COM4 adds 8 to COM2's 2; COM1 is still held.
  EXPECT_EQ(TPortMask(1, 4).Mask, 10);
}

TEST_F(PortMask, RangesOutsideOneToNineGiveNothing) {
  TTestPty com1;
  MapComPort(1, com1.Path());
  // 0-4 and 1-10 include the usable COM1, yet give 0: a bad bound voids the whole range instead of
  // being clipped.
  const std::pair<uint16, uint16> ranges[] = {{0, 4}, {3, 2}, {1, 10}, {10, 10}, {0, 0}};
  for (auto [first, last] : ranges) EXPECT_EQ(TPortMask(first, last).Mask, 0) << first << "-" << last;
  EXPECT_EQ(TPortMask(1, 1).Mask, 1);
}

}  // namespace
