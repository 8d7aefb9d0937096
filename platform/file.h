// Files that are replaced whole or not at all.
#pragma once
#include <string>

// Writes content to name + ".tmp", flushes it to the disk and renames it over name,
// so that a failure at any point (full disk, power loss) leaves the old file whole.
// False when the new content could not be put in place; the temporary file is then
// removed.
bool WriteFileAtomically(const char* name, const std::string& content);

// True when name is a regular file (after links); false for a directory, a device,
// or nothing at all.
bool IsRegularFile(const char* name);
