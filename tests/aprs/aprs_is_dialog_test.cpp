// SPDX-License-Identifier: GPL-3.0-or-later
// The APRS-IS dialog on the headless backend: what it shows, what it refuses, and the
// profile lines "Done" writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "aprs/aprs_config.h"
#include "aprs/aprs_is_dialog.h"
#include "tests/aprs/dialog_fixture.h"
#include "tests/support/files.h"

namespace {

using AprsIsDialogTest = DialogTest;

// Each test writes the profile and registers an operator callback before it calls EditAprsIs,
// because the dialog reads the one and the headless backend runs the other while the dialog is
// open. The callback works the controls and presses a button. The outcome is then judged from the
// return value, the message boxes and the profile on disk.
TEST_F(AprsIsDialogTest, OpensWithTheProfilesKeys) {
  std::ofstream(ProfileName, std::ios::binary)
      << "[Skelvane]\nAprsIsServer=cwop.aprs.net:14580\nAprsIsLogin=CW1234\nAprsIsInterval=10\n";
  Operator([&](TDialog& d) {
    EXPECT_STREQ(d.Template->Caption, "APRS-IS");
    EXPECT_EQ(d.GetItemText(IDC_APRSISSERVER), "cwop.aprs.net:14580");
    EXPECT_EQ(d.GetItemText(IDC_APRSISLOGIN), "CW1234");
    // The profile has no passcode key, and the field shows that as empty rather than as -1.
    EXPECT_EQ(d.GetItemText(IDC_APRSISPASSCODE), "");
    EXPECT_EQ(d.GetItemText(IDC_APRSISINTERVAL), "10");
    d.PressButton(IDCANCEL);
  });
  EXPECT_FALSE(EditAprsIs(&Owner));
  // Without this the test would pass even if the callback, and the expectations in it, had never
  // run.
  EXPECT_EQ(Opened, 1);
}

TEST_F(AprsIsDialogTest, DoneWritesTheFourKeysOrRefusesAndStaysOpen) {
  const struct {
    const char* Server;
    const char* Login;
    const char* Passcode;
    const char* Interval;
    const char* Written;  // the profile's lines after "Done"; null when refused
    const char* Refusal;
  } cases[] = {
      {"rotate.aprs2.net:14580", "", "12345", "10",
       "AprsIsServer = rotate.aprs2.net:14580\nAprsIsPasscode = 12345\nAprsIsInterval = 10\n", ""},
      {" cwop.aprs.net:14580 ", "CW1234", "", "5", "AprsIsServer = cwop.aprs.net:14580\nAprsIsLogin = CW1234\nAprsIsInterval = 5\n",
       ""},
      {"[2001:db8::1]:14580", "N0CALL-13", "-1", "",
       "AprsIsServer = [2001:db8::1]:14580\nAprsIsLogin = N0CALL-13\nAprsIsPasscode = -1\n", ""},
      // An empty server turns the link off; nothing else is checked.
      {"", "x y", "bad", "0", "AprsIsLogin = x y\nAprsIsPasscode = bad\nAprsIsInterval = 0\n", ""},
      {"rotate.aprs2.net", "", "", "", nullptr, "The APRS-IS server must be host:port (IPv6 in brackets)!"},
      {"2001:db8::1:14580", "", "", "", nullptr, "The APRS-IS server must be host:port (IPv6 in brackets)!"},
      {"h:14580", "N0 CALL", "", "", nullptr, "The APRS-IS login must be a callsign or a citizen weather id (CW1234)!"},
      {"h:14580", "", "32768", "", nullptr, "The APRS-IS passcode must be -1 or a number of 0 to 32767!"},
      {"h:14580", "", "12a", "", nullptr, "The APRS-IS passcode must be -1 or a number of 0 to 32767!"},
      {"h:14580", "CW1234", "", "4", nullptr, "The APRS-IS interval of a citizen weather id must be 5 to 99 minutes!"},
      {"h:14580", "", "", "0", nullptr, "The APRS-IS interval must be 1 to 99 minutes!"},
      {"h:14580", "", "", "1x", nullptr, "The APRS-IS interval must be 1 to 99 minutes!"},
  };
  // Stands in the profile before each row, so a write must keep these lines and a refusal must
  // leave them as they are. It also supplies a Callsign for the rows that leave the login empty.
  const char Kept[] = "[Skelvane]\nCallsign=N0CALL\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Server) + " / " + c.Login + " / " + c.Interval);
    std::ofstream(ProfileName, std::ios::binary) << Kept;
    // Message boxes are compared as a whole list below, so one left from the row before would fail
    // this row.
    headless::Reset();
    bool keptOpen = false;
    Operator([&](TDialog& d) {
      headless::TypeText(d, IDC_APRSISSERVER, c.Server);
      headless::TypeText(d, IDC_APRSISLOGIN, c.Login);
      headless::TypeText(d, IDC_APRSISPASSCODE, c.Passcode);
      headless::TypeText(d, IDC_APRSISINTERVAL, c.Interval);
      d.PressButton(IDOK);
      // Read straight after "Done": an accepted dialog has ended its modal run by now, a refused
      // one is still running.
      keptOpen = d.IsModalRunning();
      // A refused dialog has to be closed by hand, or EditAprsIs would not return.
      if (keptOpen) d.PressButton(IDCANCEL);
    });
    const bool written = EditAprsIs(&Owner);
    EXPECT_EQ(written, c.Written != nullptr);
    EXPECT_EQ(keptOpen, c.Written == nullptr);
    if (c.Written) {
      EXPECT_TRUE(Boxes().empty());
      // Compares the whole file: new keys follow the kept lines in a fixed order, blanks around a
      // value are trimmed, and an empty field writes no line at all.
      EXPECT_EQ(ReadFile(ProfileName), std::string(Kept) + c.Written);
      struct stat st {};
      ASSERT_EQ(stat(ProfileName, &st), 0);
      // A passcode makes the profile its owner's only.
      if (*c.Passcode) {
        // The mask covers the group and other bits. Any text in the passcode field counts, even
        // the "bad" that is written unchecked when the server is empty.
        EXPECT_EQ(st.st_mode & 077, 0u);
      }
    } else {
      EXPECT_EQ(Boxes(), std::vector<std::string>{c.Refusal});
      // A refusal must come before any writing, so not even the valid fields of the row reach the
      // file.
      EXPECT_EQ(ReadFile(ProfileName), Kept);
    }
  }
}

}  // namespace
