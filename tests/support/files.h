// SPDX-License-Identifier: GPL-3.0-or-later
// Reading files back in tests.
#pragma once
#include <string>

// The whole file, bytes as they are; empty when it is missing or unreadable.
std::string ReadFile(const std::string& path);
// Whether a file whose path holds name is mapped into this process (/proc/self/maps),
// e.g. a shared library still loaded.
bool Mapped(const std::string& name);
