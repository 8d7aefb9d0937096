// SPDX-License-Identifier: GPL-3.0-or-later
// Who holds a terminal: a process with the very device node open, not one that merely
// shows a terminal of the same number, nor one that has ended meanwhile.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/posix/comm_device.h"
#include "tests/support/pty.h"

namespace {

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st;
}

TEST(CommSession, AProcessHoldsATerminalOnlyWhileItHasItsNodeOpen) {
  auto held = std::make_unique<TTestPty>();
  const std::string self = std::to_string(getpid());
  const struct stat heldStat = StatOf(held->Path());
  EXPECT_TRUE(ProcessHoldsTerminal(self.c_str(), heldStat));
  // A process that has ended since its terminal was read holds nothing: its /proc entry is gone.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  EXPECT_FALSE(ProcessHoldsTerminal(std::to_string(child).c_str(), heldStat));
  // The terminal closed: this process no longer holds it.
  held.reset();
  EXPECT_FALSE(ProcessHoldsTerminal(self.c_str(), heldStat));
}

}  // namespace
