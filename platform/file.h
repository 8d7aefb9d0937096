// SPDX-License-Identifier: GPL-3.0-or-later
// Files that are replaced whole or not at all, and files put aside before they are replaced.
#pragma once
#include <string>

// Writes content to a fresh temporary file beside name (created exclusively, so a link
// planted there is never followed and two writers never share one), flushes it to the
// disk and renames it over name, so that a failure at any point (full disk, power loss)
// leaves the old file whole. False when the new content could not be put in place; the
// temporary file is then removed and *error (when given) holds the errno value. An
// ownerOnly file is made readable and writable by its owner alone (it holds a secret).
bool WriteFileAtomically(const char* name, const std::string& content, int* error = nullptr,
                         bool ownerOnly = false);

// Renames an existing file to name + ".unreadable" (or ".unreadable-2", "-3", ... when that
// is taken), never replacing another file. The new name, or empty with *error set.
std::string KeepFileAside(const char* name, int* error = nullptr);

// What is at name: whether anything is there at all (a dangling link counts), whether
// it is a regular file once links are followed, and then its size in bytes.
struct TFileInfo {
  bool Exists = false;
  bool Regular = false;
  long long Size = 0;
};
TFileInfo FileInfo(const char* name);

// The absolute path of the current directory; empty when it cannot be told (it has
// been removed, or its path is unreachable).
std::string CurrentDirectory();
