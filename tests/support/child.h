// SPDX-License-Identifier: GPL-3.0-or-later
// Running a piece of a test in a child process: as a user who owns none of the test's
// files (so that a file's permissions bind as they would for the operator; root passes
// them all), or under limits that turn a hang or a runaway read into a failure.
#pragma once
#include <cstddef>
#include <functional>

// The user a child runs as when asked to while the tests run as root: "nobody".
constexpr unsigned OtherUserId = 65534;
// The exit status of a child that could not become that user or take its limits.
constexpr int ChildNotStarted = 255;

struct TChildOptions {
  // As OtherUserId when this process is root; as the same user otherwise (whose files
  // then need modes that bind their owner too).
  bool AsOtherUser = false;
  // Killed after this many seconds; 0: no limit.
  unsigned Seconds = 0;
  // Address space it may take beyond what it has at the start; 0: no limit.
  size_t MoreMemoryBytes = 0;
};

// Runs body in a child process. Its exit status: body's return value (0..254),
// ChildNotStarted, or -1 when the child could not be made or did not end normally
// (killed by a signal, its time limit, or an exception that left body).
int RunInChild(const std::function<int()>& body, const TChildOptions& options = {});
