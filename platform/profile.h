// SPDX-License-Identifier: GPL-3.0-or-later
// Private profile (INI) files: section and key names match without regard to case,
// a missing file or key gives the default, and a write keeps the rest of the file.
// Only a regular file of at most 1 MB is read (what else is there counts as missing,
// told once on stderr), and a value read holds no control bytes.
#pragma once

// Copies the value (or the default) into buf, terminated; returns the number of
// characters copied. A value longer than size-1 characters is never cut: it is refused,
// told once on stderr, and the default (cut to fit) takes its place; *refused (when
// given) tells whether it was.
int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf,
                            int size, const char* file, bool* refused = nullptr);
// The value read as a decimal integer; the default when the key is missing or not a number.
int GetPrivateProfileInt(const char* section, const char* key, int def, const char* file);
// Writes one key; returns 1 on success, 0 when the file could not be written: then the
// old file is kept, a line on stderr tells why and *error (when given) holds the errno
// value. A link is written through to its target; a file that cannot be read whole, or
// that is read-only or not this user's to write, is not replaced.
int WritePrivateProfileString(const char* section, const char* key, const char* value,
                              const char* file, int* error = nullptr);
// The same for a secret (a passcode): the file is made readable by its owner only. A file
// readable by its owner only stays so at every later write of any key.
int WritePrivateProfileSecret(const char* section, const char* key, const char* value, const char* file,
                              int* error = nullptr);
// True when the file (a link: its target) may be read by its group or by others.
bool ProfileReadableByOthers(const char* file);
