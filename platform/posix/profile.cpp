// SPDX-License-Identifier: GPL-3.0-or-later
// Private profile files: the plain INI text of the desktop platform's profile calls.
// The program's own profile looks like
//
//   [Skelvane]
//   Callsign = N0CALL
//   PositInterval = 5
//
// Section and key names match whatever their case, the first match counts, blanks
// around names and values are dropped, and a value runs to the end of its line (a ';'
// in a beacon text is text, not a comment). Lines that are neither a section nor a key
// (comments, blank lines) are kept as they are when a key is written. Control bytes in a
// value are dropped when it is read.
//
// The INI libraries at hand either load a Unicode library (over half a megabyte
// resident for a program that stores four short texts) or treat " ;" inside a value
// as a comment, so the platform keeps these few rules itself.
#include "platform/profile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, const char* b) {
  const size_t n = std::strlen(b);
  return a.size() == n && strncasecmp(a.data(), b, n) == 0;
}

enum class TLineKind { Other, Section, Key };

struct TProfileLine {
  TLineKind Kind = TLineKind::Other;
  std::string_view Name;   // the section or the key
  std::string_view Value;  // of a key
};

// One line without its line end: "[Skelvane]" is a section, "Callsign = N0CALL" a key,
// anything else (";comment", a blank line, a line without '=') is neither.
TProfileLine ParseProfileLine(std::string_view line) {
  TProfileLine out;
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#') return out;
  if (t.front() == '[') {
    const size_t close = t.find(']');
    if (close == std::string_view::npos) return out;
    out.Kind = TLineKind::Section;
    out.Name = Trim(t.substr(1, close - 1));
    return out;
  }
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos || eq == 0) return out;
  out.Kind = TLineKind::Key;
  out.Name = Trim(t.substr(0, eq));
  out.Value = Trim(t.substr(eq + 1));
  return out;
}

// A profile is a few hundred bytes: anything larger is not one, and a file that never
// ends (a link to /dev/zero) would fill the memory.
constexpr size_t MaxProfileBytes = 1 << 20;
// Links followed to a profile's target before giving up, as many as the system follows.
constexpr int MaxLinkHops = 40;

enum class TReadResult { Read, Missing, NotRegular, TooLarge, Failed };

// The whole file, when it is a regular file (after links) of at most MaxProfileBytes;
// otherwise text is empty and error holds why. Opened without waiting, so a FIFO
// never blocks the program.
TReadResult ReadWhole(const char* file, std::string& text, int& error) {
  text.clear();
  const int fd = ::open(file, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return error == ENOENT ? TReadResult::Missing : TReadResult::Failed;
  }
  TReadResult result = TReadResult::Read;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = errno;
    result = TReadResult::Failed;
  } else if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? EISDIR : EPERM;
    result = TReadResult::NotRegular;
  }
  char chunk[4096];
  while (result == TReadResult::Read) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      result = TReadResult::Failed;
    } else if (text.append(chunk, static_cast<size_t>(n)).size() > MaxProfileBytes) {
      error = EFBIG;
      result = TReadResult::TooLarge;
    }
  }
  ::close(fd);
  if (result != TReadResult::Read) text.clear();
  return result;
}

// Tells on stderr that the profile is not read, once while it stays so: a start reads
// it key by key.
//   skelvane: /home/op/wx/SKELVANE.INI is not a regular file; it is not read
void TellWhetherRead(const char* file, TReadResult result) {
  static std::string told;  // the profile last told about
  if (result != TReadResult::NotRegular && result != TReadResult::TooLarge) {
    if (told == file) told.clear();
    return;
  }
  if (told == file) return;
  told = file;
  std::fprintf(stderr, result == TReadResult::NotRegular ? "skelvane: %s is not a regular file; it is not read\n"
                                                         : "skelvane: %s is larger than 1 MB; it is not read\n",
               file);
}

// Tells on stderr that a value is longer than its field, once while it stays so: a cut
// value would go on the air, and be written back, as if it were the operator's.
//   skelvane: /home/op/wx/SKELVANE.INI: UnprotoPath "K1ABC-10,W2XYZ-11,WIDE1-1,WIDE2-1" has 33 characters, more than the 31 it can hold; it is not used
void TellWhetherFits(const char* file, const char* key, const std::string& value, size_t room, bool fits) {
  static std::vector<std::string> told;  // file, key, room and value of each refusal told
  const std::string what = std::string(file) + '\n' + key + '\n' + std::to_string(room) + '\n' + value;
  const auto at = std::find(told.begin(), told.end(), what);
  if (fits) {
    if (at != told.end()) told.erase(at);
    return;
  }
  if (at != told.end()) return;
  told.push_back(what);
  std::fprintf(stderr, "skelvane: %s: %s \"%s\" has %zu characters, more than the %zu it can hold; it is not used\n",
               file, key, value.c_str(), value.size(), room);
}

// Where a write of the profile goes: the end of the chain of links at file (a relative
// link counts from its own directory), or file itself. Empty, with error set, when the
// chain cannot be followed.
std::string WriteTarget(const char* file, int& error) {
  std::string path = file;
  for (int hop = 0; hop <= MaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return path;  // made by the write, also at a link's end
      error = errno;
      return {};
    }
    if (!S_ISLNK(st.st_mode)) return path;
    char to[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), to, sizeof to);
    if (n <= 0 || static_cast<size_t>(n) == sizeof to) {
      error = n < 0 ? errno : ENAMETOOLONG;
      return {};
    }
    const size_t slash = path.rfind('/');
    path = to[0] == '/' || slash == std::string::npos ? std::string(to, static_cast<size_t>(n))
                                                      : path.substr(0, slash + 1).append(to, static_cast<size_t>(n));
  }
  error = ELOOP;
  return {};
}

// Why an existing profile must not be replaced, or 0. One its owner made read-only (no
// owner write bit) is kept even for root, whom the system would let write it: the
// operator meant it not to change. One this user may not write (another user's, left by
// a run as root) is kept though the directory would let a rename replace it.
int RefusalToReplace(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  if ((st.st_mode & S_IWUSR) == 0) return EACCES;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// A value keeps no control byte (below 0x20, or DEL): it would reach the TNC, where a
// Ctrl-C drops it to command mode and the rest of a beacon text becomes a command.
std::string WithoutControlBytes(std::string_view value) {
  std::string out;
  for (char c : value)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out.push_back(c);
  return out;
}

// Lines end at LF, CR LF or a CR alone (a file from another system): a value never
// holds a line end, which would split a beacon text in two on the air. A line keeps the
// CR it ends with; the parser trims it, and a write ends that line with CR LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    const bool cr = text[end] == '\r';
    lines.push_back(text.substr(0, cr ? end + 1 : end));
    text.remove_prefix(cr && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1);
  }
  return lines;
}

// The value of the first key of that name in the first section of that name.
bool FindValue(std::string_view text, const char* section, const char* key, std::string& value) {
  bool inSection = false;
  for (std::string_view line : SplitLines(text)) {
    const TProfileLine p = ParseProfileLine(line);
    if (p.Kind == TLineKind::Section) {
      inSection = SameName(p.Name, section);
    } else if (inSection && p.Kind == TLineKind::Key && SameName(p.Name, key)) {
      value.assign(Trim(WithoutControlBytes(p.Value)));
      return true;
    }
  }
  return false;
}

// The text with the key set to value (or removed when value is null): its first line in
// the section is replaced, or a new line follows the section's last key, or a new
// section ends the text.
std::string WithKey(std::string_view text, const char* section, const char* key, const char* value) {
  const std::vector<std::string_view> lines = SplitLines(text);
  // New lines end as the file's lines do (a profile edited on another system has CR LF).
  const char* eol = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  // A value is one line (anything after a line end in it is not stored), kept without
  // the blanks around it that a read would drop anyway.
  const std::string keyLine =
      value ? std::string(key) + " = " + std::string(Trim({value, std::strcspn(value, "\r\n")}))
            : std::string();
  size_t sectionAt = lines.size(), insertAt = lines.size(), keyAt = lines.size();
  bool inSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const TProfileLine p = ParseProfileLine(lines[i]);
    if (p.Kind == TLineKind::Section) {
      if (inSection) break;  // the section ended; later ones of that name are not used
      inSection = SameName(p.Name, section);
      if (inSection) sectionAt = insertAt = i;
    } else if (inSection && p.Kind == TLineKind::Key) {
      insertAt = i;
      if (SameName(p.Name, key)) {
        keyAt = i;
        break;
      }
    }
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == keyAt) {
      if (value) out.append(keyLine).append(eol);
      continue;
    }
    out.append(lines[i]).append("\n");
    if (i == insertAt && keyAt == lines.size() && value) out.append(keyLine).append(eol);
  }
  if (sectionAt == lines.size() && value) {
    if (!out.empty()) out.append(eol);
    out.append("[").append(section).append("]").append(eol).append(keyLine).append(eol);
  }
  return out;
}

}  // namespace

int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf,
                            int size, const char* file, bool* refused) {
  if (refused) *refused = false;
  if (!buf || size <= 0) return 0;
  std::string text, found;
  const char* value = def ? def : "";
  if (section && key && file) {
    int error = 0;
    const TReadResult read = ReadWhole(file, text, error);
    TellWhetherRead(file, read);
    if (read == TReadResult::Read && FindValue(text, section, key, found)) {
      const bool fits = found.size() < static_cast<size_t>(size);
      TellWhetherFits(file, key, found, static_cast<size_t>(size - 1), fits);
      if (fits) value = found.c_str();
      if (refused) *refused = !fits;
    }
  }
  size_t n = std::strlen(value);
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  std::memcpy(buf, value, n);
  buf[n] = 0;
  return static_cast<int>(n);
}

int GetPrivateProfileInt(const char* section, const char* key, int def, const char* file) {
  char buf[64];
  GetPrivateProfileString(section, key, "", buf, sizeof buf, file);
  if (buf[0] == 0) return def;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(buf, &end, 10);
  if (end == buf || errno == ERANGE) return def;
  return static_cast<int>(v);
}

namespace {
// No bits for the group or others.
bool OwnerOnly(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

int WriteProfileKey(const char* section, const char* key, const char* value, const char* file, int* error,
                    bool secret) {
  if (error) *error = 0;
  if (!section || !key || !file) {
    if (error) *error = EINVAL;
    return 0;
  }
  int failure = 0;
  std::string text;
  const std::string target = WriteTarget(file, failure);
  if (!target.empty()) {
    switch (ReadWhole(target.c_str(), text, failure)) {
      case TReadResult::Read: failure = RefusalToReplace(target); break;
      case TReadResult::Missing: failure = 0; break;  // a missing file starts empty
      default: break;  // what cannot be read whole is not replaced by one key
    }
  }
  // Replaced whole, so a failed write keeps the old file.
  if (failure == 0 && WriteFileAtomically(target.c_str(), WithKey(text, section, key, value), &failure,
                                          secret || OwnerOnly(target)))
    return 1;
  //   skelvane: could not save /home/op/wx/SKELVANE.INI: Permission denied
  std::fprintf(stderr, "skelvane: could not save %s: %s\n", file, std::strerror(failure));
  if (error) *error = failure;
  return 0;
}
}  // namespace

int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file,
                              int* error) {
  return WriteProfileKey(section, key, value, file, error, false);
}

int WritePrivateProfileSecret(const char* section, const char* key, const char* value, const char* file,
                              int* error) {
  return WriteProfileKey(section, key, value, file, error, true);
}

bool ProfileReadableByOthers(const char* file) {
  struct stat st {};
  return ::stat(file, &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}
