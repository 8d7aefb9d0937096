// Private profile files over SimpleIni, case-insensitive in sections and keys.
#include "platform/profile.h"

#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file.h"

namespace {
bool Load(CSimpleIniA& ini, const char* file) {
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  ini.SetMultiLine(false);
  return ini.LoadFile(file) >= 0;
}
}  // namespace

int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf,
                            int size, const char* file) {
  if (!buf || size <= 0) return 0;
  CSimpleIniA ini;
  const char* value = def ? def : "";
  if (section && key && file && Load(ini, file)) value = ini.GetValue(section, key, value);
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

int WritePrivateProfileString(const char* section, const char* key, const char* value,
                              const char* file) {
  if (!section || !key || !file) return 0;
  CSimpleIniA ini;
  Load(ini, file);  // a missing file starts empty
  if (value)
    ini.SetValue(section, key, value);
  else
    ini.Delete(section, key);
  std::string text;
  if (ini.Save(text, false) < 0) return 0;
  // Replaced whole, so a failed write keeps the old file.
  return WriteFileAtomically(file, text) ? 1 : 0;
}
