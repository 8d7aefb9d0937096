// SPDX-License-Identifier: GPL-3.0-or-later
// The INI profile reader on arbitrary profile files, and a write into such a file.
//
// Input: a length byte and that many bytes of a value to write (the kind of text a TNC
// reply can put into a setting: anything but CR, LF and NUL), then the file's content.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "aprs/aprs_config.h"
#include "platform/headless/headless.h"
#include "platform/profile.h"
#include "tests/fuzz/support/fuzz_check.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/scratch_dir.h"

namespace {

const char* const Keys[] = {"Callsign",       "UnprotoPath",   "Latitude",      "Longitude",
                            "PersonalBeacon", "PositInterval", "BeaconInterval"};

// A value as a read gives it back: without control bytes (below 0x20, DEL).
std::string WithoutControlBytes(std::string s) {
  std::erase_if(s, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
  return s;
}

bool Terminated(const char* buf, size_t size) { return std::memchr(buf, 0, size) != nullptr; }

// A value read: terminated within its buffer, its length returned, one line of text.
std::string Read(const char* key, int size) {
  char buf[64];
  std::memset(buf, 'x', sizeof buf);
  const int n = GetPrivateProfileString(ProfileSection, key, "", buf, size, ProfileName);
  FUZZ_CHECK(Terminated(buf, static_cast<size_t>(size)), "a value read is terminated within its buffer");
  FUZZ_CHECK(n >= 0 && n < size && std::strlen(buf) == static_cast<size_t>(n), "the length read is the text's");
  FUZZ_CHECK(std::strpbrk(buf, "\r\n") == nullptr, "a value read is one line");
  FUZZ_CHECK(WithoutControlBytes(buf) == buf, "a value read holds no control bytes");
  return buf;
}

std::string Trimmed(std::string s) {
  const char* ws = " \t";
  s.erase(0, s.find_first_not_of(ws));
  const size_t last = s.find_last_not_of(ws);
  s.erase(last == std::string::npos ? 0 : last + 1);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchDir();
  TFuzzInput in(data, size);
  std::string value(in.Take(in.Byte() % 48));
  for (char& c : value)
    if (c == '\r' || c == '\n' || c == 0) c = '_';
  const std::string_view file = in.Rest();
  {
    std::ofstream f(ProfileName, std::ios::binary | std::ios::trunc);
    f.write(file.data(), static_cast<std::streamsize>(file.size()));
  }

  {
    TAprsConfig config(nullptr);
    FUZZ_CHECK(Terminated(config.PersonalBeacon, sizeof config.PersonalBeacon), "the beacon text is terminated");
    FUZZ_CHECK(std::strpbrk(config.PersonalBeacon, "\r\n") == nullptr, "the beacon text is one line");
    FUZZ_CHECK(config.PositInterval >= 0 && config.PositInterval <= 99, "the report interval lies in 0..99");
    FUZZ_CHECK(config.BeaconInterval >= 0 && config.BeaconInterval <= 99, "the beacon interval lies in 0..99");
    // The four station values against an arbitrary profile: the dialog is closed unseen.
    headless::SetDialogHandler([](TDialog& d) { d.PressButton(IDCANCEL); });
    FUZZ_CHECK(!config.CheckProfile(), "a dialog closed without Done changes nothing");
  }

  std::string before[7];
  for (int i = 0; i < 7; ++i) {
    before[i] = Read(Keys[i], 64);
    for (int cut : {1, 2, 9, 24})
      FUZZ_CHECK(Read(Keys[i], cut) == (before[i].size() < static_cast<size_t>(cut) ? before[i] : ""),
                 "a value fits its buffer whole or is refused, never cut");
    GetPrivateProfileInt(ProfileSection, Keys[i], 7, ProfileName);
  }

  // Writing one key keeps every other key and reads back as written (the INI form
  // keeps no blanks at the ends of a value).
  if (WritePrivateProfileString(ProfileSection, "Callsign", value.c_str(), ProfileName) == 1) {
    FUZZ_CHECK(Read("Callsign", 64) == Trimmed(WithoutControlBytes(value)).substr(0, 63),
               "a value written reads back");
    for (int i = 1; i < 7; ++i) FUZZ_CHECK(Read(Keys[i], 64) == before[i], "a write keeps the other keys");
  }
  std::remove(ProfileName);
  headless::Reset();
  return 0;
}
