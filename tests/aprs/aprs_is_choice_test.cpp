// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/aprs_is_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "aprs/aprs_config.h"
#include "platform/profile.h"
#include "tests/support/pty.h"

namespace {

// Checks how the APRS-IS keys of a profile become a TAprsIsChoice, and what file mode the profile
// has once those keys are written. Both tests make a scratch directory first, write the profile
// there and read it back with ReadAprsIsChoice. The first runs a table of profiles, accepted and
// refused; the second starts from a world-readable file and follows its permission bits through
// two writes.
TEST(AprsIsChoice, ReadFromTheProfile) {
  TScratchDir dir;
  struct {
    const char* Lines;
    // False has two meanings, told apart by Told: no server key is a quiet "off", while a bad key
    // turns the link off with a line on standard error.
    bool On;
    // Brackets are taken off, so "[::1]:14580" gives "::1"; the bare "::1:14580" is refused.
    const char* Host;
    int Port;
    // Falls back to Callsign when AprsIsLogin is missing, and is raised to upper case: "cw1234"
    // gives "CW1234". With neither key the link is refused.
    const char* Login;
    // Stays -1 without a passcode key, and also for a citizen id whose profile gives one, such as
    // 777.
    int Passcode;
    // Without AprsIsInterval it follows PositInterval, so 12 gives 12. A citizen id lifts an
    // inherited 2 to 5, but its own AprsIsInterval=4 is refused.
    int Interval;
    bool Citizen;
    bool Told;  // a line on standard error
  } cases[] = {
      {"Callsign=N0CALL\n", false, "", 0, "", -1, 5, false, false},
      {"Callsign=N0CALL\nAprsIsServer=rotate.aprs2.net:14580\nAprsIsPasscode=12345\n", true, "rotate.aprs2.net", 14580,
       "N0CALL", 12345, 5, false, false},
      {"Callsign=N0CALL\nPositInterval=12\nAprsIsServer=[::1]:14580\n", true, "::1", 14580, "N0CALL", -1, 12, false,
       false},
      {"AprsIsServer=cwop.aprs.net:14580\nAprsIsLogin=cw1234\n", true, "cwop.aprs.net", 14580, "CW1234", -1, 5, true,
       false},
      // A citizen weather id needs no passcode, and reports no closer than 5 minutes.
      {"AprsIsServer=cwop.aprs.net:14580\nAprsIsLogin=EW01234\nAprsIsPasscode=777\nPositInterval=2\n", true,
       "cwop.aprs.net", 14580, "EW01234", -1, 5, true, false},
      {"AprsIsServer=cwop.aprs.net:14580\nAprsIsLogin=DW1234\nAprsIsInterval=4\n", false, "", 0, "", -1, 5, false, true},
      {"Callsign=N0CALL\nAprsIsServer=h:1\nAprsIsInterval=1\n", true, "h", 1, "N0CALL", -1, 1, false, false},
      {"Callsign=N0CALL\nAprsIsServer=h:1\nAprsIsInterval=0\n", false, "", 0, "", -1, 5, false, true},
      {"Callsign=N0CALL\nAprsIsServer=h:1\nAprsIsInterval=x\n", false, "", 0, "", -1, 5, false, true},
      {"Callsign=N0CALL\nAprsIsServer=::1:14580\n", false, "", 0, "", -1, 5, false, true},
      {"Callsign=N0CALL\nAprsIsServer=host\n", false, "", 0, "", -1, 5, false, true},
      {"Callsign=N0CALL\nAprsIsServer=host:0\n", false, "", 0, "", -1, 5, false, true},
      {"AprsIsServer=host:14580\n", false, "", 0, "", -1, 5, false, true},
      {"Callsign=N0CALL\nAprsIsServer=host:14580\nAprsIsLogin=N0 CALL\n", false, "", 0, "", -1, 5, false, true},
      {"Callsign=N0CALL\nAprsIsServer=host:14580\nAprsIsPasscode=32768\n", false, "", 0, "", -1, 5, false, true},
      {"Callsign=N0CALL\nAprsIsServer=host:14580\nAprsIsPasscode=-2\n", false, "", 0, "", -1, 5, false, true},
      {"Callsign=N0CALL\nAprsIsServer=host:14580\nAprsIsPasscode=-1\n", true, "host", 14580, "N0CALL", -1, 5, false,
       false},
  };
  for (const auto& c : cases) {
    // The stream is a temporary, closed at the end of this statement, so the whole profile is on
    // disk before it is read. Opening it truncates what the row before left.
    std::ofstream(ProfileName, std::ios::binary) << "[Skelvane]\n" << c.Lines;
    testing::internal::CaptureStderr();
    const TAprsIsChoice choice = ReadAprsIsChoice(ProfilePathIn(""));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(choice.On, c.On) << c.Lines;
    EXPECT_EQ(choice.Host, c.Host) << c.Lines;
    EXPECT_EQ(choice.Port, c.Port) << c.Lines;
    EXPECT_EQ(choice.Login, c.Login) << c.Lines;
    EXPECT_EQ(choice.Passcode, c.Passcode) << c.Lines;
    EXPECT_EQ(choice.IntervalMinutes, c.Interval) << c.Lines;
    EXPECT_EQ(choice.Citizen, c.Citizen) << c.Lines;
    EXPECT_EQ(!err.empty(), c.Told) << c.Lines << err;
    // The passcode is never in a line.
    EXPECT_EQ(err.find("32768"), std::string::npos);
    EXPECT_EQ(err.find("12345"), std::string::npos);
  }
}

TEST(AprsIsChoice, APasscodeMakesTheProfileTheOwnersOnly) {
  TScratchDir dir;
  std::ofstream(ProfileName, std::ios::binary) << "[Skelvane]\nCallsign=N0CALL\n";
  chmod(ProfileName, 0644);
  // With this mask a file created anew would normally get 0644, so the 0600 expected below cannot
  // come from the umask. The mask belongs to the whole process, hence the old one is kept and put
  // back.
  const mode_t mask = umask(022);
  ASSERT_TRUE(WriteAprsIsKeys(ProfilePathIn(""), "rotate.aprs2.net:14580", "", "12345", "10"));
  struct stat st {};
  ASSERT_EQ(stat(ProfileName, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // It stays so at the next write of another key.
  ASSERT_TRUE(WritePrivateProfileString(ProfileSection, "PositInterval", "10", ProfileName));
  ASSERT_EQ(stat(ProfileName, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  umask(mask);
  const TAprsIsChoice choice = ReadAprsIsChoice(ProfilePathIn(""));
  EXPECT_TRUE(choice.On);
  EXPECT_EQ(choice.Passcode, 12345);
  EXPECT_EQ(choice.IntervalMinutes, 10);
}

}  // namespace
