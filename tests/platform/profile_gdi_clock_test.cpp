// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/profile.h"
#include "tests/support/pty.h"

TEST(Profile, MissingFileAndKeysGiveDefaults) {
  TScratchDir dir;
  char buf[16];
  EXPECT_EQ(GetPrivateProfileString("Skelvane", "Call", "N0CALL", buf, sizeof buf, "SKELVANE.INI"), 6);
  EXPECT_STREQ(buf, "N0CALL");
  EXPECT_EQ(GetPrivateProfileInt("Skelvane", "Interval", 15, "SKELVANE.INI"), 15);
}

TEST(Profile, CaseInsensitiveReadsAndWritesKeepTheRest) {
  TScratchDir dir;
  {
    std::ofstream f("SKELVANE.INI");
    f << "; operator notes\n[Other]\nKeep=yes\n[skelvane]\ncall=AB1CDE\nInterval=abc\n";
  }
  char buf[8];
  GetPrivateProfileString("SKELVANE", "CALL", "", buf, sizeof buf, "SKELVANE.INI");
  EXPECT_STREQ(buf, "AB1CDE");
  // A value longer than the buffer is never cut: the default takes its place, and the
  // refusal is told once on stderr while the value stays so.
  testing::internal::CaptureStderr();
  bool refused = false;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(GetPrivateProfileString("Skelvane", "Call", "N0", buf, 4, "SKELVANE.INI", &refused), 2);
    EXPECT_STREQ(buf, "N0");
    EXPECT_TRUE(refused);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "skelvane: SKELVANE.INI: Call \"AB1CDE\" has 6 characters, more than the 3 it can hold; it is not used\n");
  EXPECT_EQ(GetPrivateProfileString("Skelvane", "Call", "", buf, 7, "SKELVANE.INI", &refused), 6);
  EXPECT_FALSE(refused);
  EXPECT_EQ(GetPrivateProfileInt("Skelvane", "Interval", 7, "SKELVANE.INI"), 7);

  EXPECT_EQ(WritePrivateProfileString("Skelvane", "Beacon", "Home WX", "SKELVANE.INI"), 1);
  GetPrivateProfileString("Other", "keep", "", buf, sizeof buf, "SKELVANE.INI");
  EXPECT_STREQ(buf, "yes");
  GetPrivateProfileString("Skelvane", "Call", "", buf, sizeof buf, "SKELVANE.INI");
  EXPECT_STREQ(buf, "AB1CDE");
  char beacon[16];
  GetPrivateProfileString("Skelvane", "beacon", "", beacon, sizeof beacon, "SKELVANE.INI");
  EXPECT_STREQ(beacon, "Home WX");
}

// A write changes only the key's own line: comments, blank lines, CR LF line ends and
// other sections stay byte for byte; a ';' in a value is text, the first key counts,
// and a line end inside a value goes no further than its line.
TEST(Profile, WriteChangesOnlyTheKeysLine) {
  TScratchDir dir;
  const std::string before =
      "; operator notes\r\n[Skelvane]\r\nCallsign = AB1CDE\r\n\r\nBeacon=WX ; 73\r\n"
      "callsign = SECOND\r\n[Other]\r\nKeep = yes\r\n";
  { std::ofstream("SKELVANE.INI", std::ios::binary) << before; }
  char buf[32];
  GetPrivateProfileString("Skelvane", "beacon", "", buf, sizeof buf, "SKELVANE.INI");
  EXPECT_STREQ(buf, "WX ; 73");
  GetPrivateProfileString("Skelvane", "CallSign", "", buf, sizeof buf, "SKELVANE.INI");
  EXPECT_STREQ(buf, "AB1CDE");

  EXPECT_EQ(WritePrivateProfileString("Skelvane", "Callsign", " N0CALL-9 \n[Evil]", "SKELVANE.INI"), 1);
  EXPECT_EQ(WritePrivateProfileString("Skelvane", "PositInterval", "5", "SKELVANE.INI"), 1);
  EXPECT_EQ(WritePrivateProfileString("New", "Key", "v", "SKELVANE.INI"), 1);
  std::ifstream f("SKELVANE.INI", std::ios::binary);
  std::string after((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after,
            "; operator notes\r\n[Skelvane]\r\nCallsign = N0CALL-9\r\n\r\nBeacon=WX ; 73\r\n"
            "callsign = SECOND\r\nPositInterval = 5\r\n[Other]\r\nKeep = yes\r\n\r\n[New]\r\nKey = v\r\n");
  GetPrivateProfileString("Evil", "x", "none", buf, sizeof buf, "SKELVANE.INI");
  EXPECT_STREQ(buf, "none");
}

// A CR alone ends a line too: a value read never holds one (it would split a beacon
// text on the air), and a file with such line ends keeps its keys through a write.
TEST(Profile, CarriageReturnAloneEndsALine) {
  TScratchDir dir;
  { std::ofstream("SKELVANE.INI", std::ios::binary) << "[Skelvane]\rPersonalBeacon=Home\rCONV\rPositInterval=5\r"; }
  char buf[32];
  GetPrivateProfileString("Skelvane", "PersonalBeacon", "", buf, sizeof buf, "SKELVANE.INI");
  EXPECT_STREQ(buf, "Home");
  EXPECT_EQ(GetPrivateProfileInt("Skelvane", "PositInterval", 7, "SKELVANE.INI"), 5);
  EXPECT_EQ(WritePrivateProfileString("Skelvane", "Callsign", "N0CALL", "SKELVANE.INI"), 1);
  GetPrivateProfileString("Skelvane", "PersonalBeacon", "", buf, sizeof buf, "SKELVANE.INI");
  EXPECT_STREQ(buf, "Home");
  GetPrivateProfileString("Skelvane", "Callsign", "", buf, sizeof buf, "SKELVANE.INI");
  EXPECT_STREQ(buf, "N0CALL");
  EXPECT_EQ(GetPrivateProfileInt("Skelvane", "PositInterval", 7, "SKELVANE.INI"), 5);
}

// No control byte read from the profile reaches the TNC: a Ctrl-C in a beacon text
// would drop it to command mode and make the rest a command. Bytes from 0x80 up are text.
TEST(Profile, ControlBytesAreDroppedFromValuesRead) {
  TScratchDir dir;
  const struct {
    std::string Stored, Read;
  } cases[] = {
      {"wx\x03MYcall EVIL", "wxMYcall EVIL"},
      {"N0CALL\x01-3", "N0CALL-3"},
      {"\x1b[2J\x7f", "[2J"},
      {"a\tb", "ab"},
      {"\x02 N0CALL \x1f", "N0CALL"},  // the blanks they leave at the ends go too
      {std::string("\0x", 2), "x"},
      {"Caf\xc3\xa9 ~", "Caf\xc3\xa9 ~"},
  };
  for (const auto& c : cases) {
    { std::ofstream("SKELVANE.INI", std::ios::binary) << "[Skelvane]\nPersonalBeacon=" << c.Stored << "\n"; }
    char buf[32];
    const int n = GetPrivateProfileString("Skelvane", "PersonalBeacon", "", buf, sizeof buf, "SKELVANE.INI");
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), c.Read) << c.Stored;
  }
}

// A link planted at the old temporary name is never written through.
TEST(Profile, WriteNeverFollowsALinkAtTheTemporaryName) {
  TScratchDir dir;
  { std::ofstream("victim") << "precious"; }
  std::filesystem::create_symlink("victim", "SKELVANE.INI.tmp");
  EXPECT_EQ(WritePrivateProfileString("Skelvane", "Call", "AB1CDE", "SKELVANE.INI"), 1);
  std::ifstream victim("victim");
  std::string text((std::istreambuf_iterator<char>(victim)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "precious");
  char buf[16];
  GetPrivateProfileString("Skelvane", "Call", "", buf, sizeof buf, "SKELVANE.INI");
  EXPECT_STREQ(buf, "AB1CDE");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"SKELVANE.INI", "SKELVANE.INI.tmp", "victim"}));
}

TEST(Gdi, CreatedObjectsAreCountedUntilDeleted) {
  int before = LiveGdiObjects();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
  EXPECT_EQ(LiveGdiObjects(), before + 2);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(GetStockObject(TStockObject::BlackPen));  // stock objects are never freed
  EXPECT_EQ(LiveGdiObjects(), before);
}

TEST(Clock, OverrideFixesTheLocalTime) {
  TLocalTime fixed{23, 97, 364};
  SetLocalTimeOverride(&fixed);
  EXPECT_EQ(GetLocalTime().Hour, 23);
  EXPECT_EQ(GetLocalTime().YearsSince1900, 97);
  SetLocalTimeOverride(nullptr);
  EXPECT_GE(GetLocalTime().YearsSince1900, 100);
}

// The UTC reading follows the system clock when not fixed: compared with gmtime of a
// moment taken around it (a minute may turn between the two readings).
TEST(Clock, UtcReadingFollowsTheSystemClockUnlessFixed) {
  const TUtcTime fixed{31, 23, 59};
  SetUtcTimeOverride(&fixed);
  EXPECT_EQ(GetUtcTime().MonthDay, 31);
  EXPECT_EQ(GetUtcTime().Hour, 23);
  EXPECT_EQ(GetUtcTime().Minute, 59);
  SetUtcTimeOverride(nullptr);
  const std::time_t before = std::time(nullptr);
  const TUtcTime now = GetUtcTime();
  const std::time_t after = std::time(nullptr);
  auto matches = [&](std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm.tm_mday == now.MonthDay && tm.tm_hour == now.Hour && tm.tm_min == now.Minute;
  };
  EXPECT_TRUE(matches(before) || matches(after));
}
