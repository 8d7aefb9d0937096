// SPDX-License-Identifier: GPL-3.0-or-later
// Every heap allocation of the benchmark process is counted (operator new is replaced),
// so that a benchmark can show the code it measures allocates nothing.
#pragma once

unsigned long HeapAllocations();
