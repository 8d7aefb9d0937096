// SPDX-License-Identifier: GPL-3.0-or-later
// A broken invariant in a fuzz target: said on standard error, then abort(), which
// libFuzzer takes as a crash (keeping the input) and the driver of the plain builds as
// a failed test.
#pragma once
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond, what)                                                                   \
  do {                                                                                           \
    if (!(cond)) {                                                                               \
      std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", __FILE__, __LINE__, what, #cond); \
      std::abort();                                                                              \
    }                                                                                            \
  } while (0)
