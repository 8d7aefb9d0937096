// SPDX-License-Identifier: GPL-3.0-or-later
// Reading files back in tests.
#pragma once
#include <string>

// The whole file, bytes as they are; empty when it is missing or unreadable.
std::string ReadFile(const std::string& path);
