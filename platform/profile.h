// Private profile (INI) files: section and key names match without regard to case,
// a missing file or key gives the default, and a write keeps the rest of the file.
#pragma once

// Copies the value (or the default) into buf, cut to size-1 characters and
// terminated; returns the number of characters copied.
int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf,
                            int size, const char* file);
// The value read as a decimal integer; the default when the key is missing or not a number.
int GetPrivateProfileInt(const char* section, const char* key, int def, const char* file);
// Writes one key; returns 1 on success, 0 when the file could not be written.
int WritePrivateProfileString(const char* section, const char* key, const char* value,
                              const char* file);
