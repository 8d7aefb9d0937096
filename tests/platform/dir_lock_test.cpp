// SPDX-License-Identifier: GPL-3.0-or-later
// The directory lock as another user meets it: a lock file left behind by a run as
// root, and a directory where no lock file can be made.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/dir_lock.h"
#include "tests/support/child.h"
#include "tests/support/pty.h"

namespace {

TEST(DirectoryLock, LocksAFileTheUserCannotWrite) {
  const struct {
    const char* Name;
    bool FileThere;
    mode_t DirMode;
    TDirectoryLock::TState First, Second;
    int Error;  // of the first lock
  } cases[] = {
      // Left by a run as root: the lock still keeps a second instance out.
      {"a read-only lock file", true, 0755, TDirectoryLock::Held, TDirectoryLock::HeldElsewhere, 0},
      {"no lock file, no room for one", false, 0555, TDirectoryLock::Unavailable,
       TDirectoryLock::Unavailable, EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchDir dir;
    if (c.FileThere) {
      { std::ofstream("SKELVANE.LCK") << "kept"; }
      // No write bit binds the owner too when the tests do not run as root.
      ASSERT_EQ(::chmod("SKELVANE.LCK", 0444), 0);
    }
    ASSERT_EQ(::chmod(dir.Path().c_str(), c.DirMode), 0);
    // The child tells both states and the error in its exit status.
    const int status = RunInChild(
        [&] {
          // A writable lock file would prove nothing.
          if (::access("SKELVANE.LCK", W_OK) == 0) return 200;
          TDirectoryLock first("SKELVANE.LCK");
          TDirectoryLock second("SKELVANE.LCK");
          if (first.Error != c.Error) return 201;
          return first.State * 10 + second.State;
        },
        {.AsOtherUser = true});
    ASSERT_LT(status, 100) << "status " << status;
    EXPECT_EQ(status / 10, c.First);
    EXPECT_EQ(status % 10, c.Second);
    ::chmod(dir.Path().c_str(), 0700);
    if (c.FileThere) {
      std::ifstream f("SKELVANE.LCK");
      std::string text;
      f >> text;
      EXPECT_EQ(text, "kept");  // opened, never truncated
    }
  }
}

}  // namespace
