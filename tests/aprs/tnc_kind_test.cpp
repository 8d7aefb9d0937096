// SPDX-License-Identifier: GPL-3.0-or-later
// The TNC kind dialog on the headless backend: what it shows from the profile, what it
// refuses, and the profile lines "Done" writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "aprs/aprs_config.h"
#include "aprs/tnc_kind_dialog.h"
#include "tests/aprs/dialog_fixture.h"
#include "tests/support/files.h"

namespace {

using TncKind = DialogTest;

// The tests hand Operator a callback that plays the user, then call EditTncKind, which opens the
// dialog, lets the callback work it and returns whether the profile was written. The callback
// therefore has to be set first, and it has to close the dialog itself. Results are read from the
// return value, the message boxes and the profile's exact bytes.
TEST_F(TncKind, OpensWithWhatTheProfileHolds) {
  const struct {
    const char* Profile;  // null: no profile
    bool Kiss;
    const char* Port;
    // The profile's text as it stands: "fast" is shown unchanged, and 9600 appears only when the
    // key is missing.
    const char* Baud;
  } cases[] = {
      {nullptr, false, "", "9600"},
      {"[Skelvane]\nTncMode=kiss\nKissPort=localhost:8001\nKissBaud=4800\n", true, "localhost:8001", "4800"},
      {"[Skelvane]\nTncMode=KISS\nKissPort=COM2\n", true, "COM2", "9600"},
      {"[Skelvane]\nTncMode=command\nKissPort=COM3\nKissBaud=1200\n", false, "COM3", "1200"},
      {"[Skelvane]\nTncMode=other\nKissBaud=fast\n", false, "", "fast"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Profile ? c.Profile : "no profile");
    // The previous row may have left a profile, and the null row needs there to be none.
    std::filesystem::remove(ProfileName);
    if (c.Profile) std::ofstream(ProfileName, std::ios::binary) << c.Profile;
    Operator([&](TDialog& d) {
      EXPECT_STREQ(d.Template->Caption, "TNC Kind");
      EXPECT_EQ(d.IsItemChecked(IDC_KISSTNC), c.Kiss);
      EXPECT_EQ(d.GetItemText(IDC_KISSPORT), c.Port);
      EXPECT_EQ(d.GetItemText(IDC_KISSBAUD), c.Baud);
      d.PressButton(IDCANCEL);
    });
    const std::string before = c.Profile ? c.Profile : "";
    EXPECT_FALSE(EditTncKind(&Owner, -1));
    // Cancel writes nothing, and makes no profile.
    EXPECT_EQ(std::filesystem::exists(ProfileName), c.Profile != nullptr);
    EXPECT_EQ(ReadFile(ProfileName), before);
  }
  // One dialog for each row. The checks inside the callback run only if a dialog opens, so without
  // this count they could be skipped unnoticed.
  EXPECT_EQ(Opened, 5);
}

// Each row types one set of entries over the same starting profile and presses "Done". An accepted
// set closes the dialog and adds three lines; a refused one shows a single box, leaves the dialog
// open and the profile untouched.
TEST_F(TncKind, DoneWritesTheThreeKeysOrRefusesAndStaysOpen) {
  const std::string speeds =
      "Serial speed must be one of 300, 600, 1200, 1800, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, "
      "460800, 500000, 576000, 921600, 1000000, 1152000, 1500000, 2000000, 2500000, 3000000, 3500000 or 4000000!";
  const std::string port = "KISS port must be COM1 to COM4, or host:port with a port of 1 to 65535!";
  const struct {
    bool Kiss;
    const char* Port;
    const char* Baud;
    // Spaces around an entry are dropped but its case is kept: " com4 " is written as "com4". The
    // speed is checked for a host:port too, as the row with "x" shows.
    const char* Written;  // the profile's lines after "Done"; null when refused
    std::string Refusal;
  } cases[] = {
      {true, "COM2", "9600", "TncMode = KISS\nKissPort = COM2\nKissBaud = 9600\n", ""},
      {true, " com4 ", " 57600", "TncMode = KISS\nKissPort = com4\nKissBaud = 57600\n", ""},
      {true, "localhost:8001", "300", "TncMode = KISS\nKissPort = localhost:8001\nKissBaud = 300\n", ""},
      {true, "[::1]:65535", "4800", "TncMode = KISS\nKissPort = [::1]:65535\nKissBaud = 4800\n", ""},
      // Command mode keeps the two texts, unchecked.
      {false, "nowhere", "fast", "TncMode = command\nKissPort = nowhere\nKissBaud = fast\n", ""},
      {false, "", "", "TncMode = command\nKissPort = \nKissBaud = \n", ""},
      {true, "COM5", "9600", nullptr, port},
      {true, "COM0", "9600", nullptr, port},
      {true, "", "9600", nullptr, port},
      {true, "localhost", "9600", nullptr, port},
      {true, "localhost:0", "9600", nullptr, port},
      {true, "localhost:65536", "9600", nullptr, port},
      {true, "COM1", "9600", nullptr, "COM1 is the weather station's port!"},
      {true, "COM2", "9601", nullptr, speeds},
      {true, "COM2", "200", nullptr, speeds},      // the driver takes it, a KISS port not
      {true, "COM2", "115200", "TncMode = KISS\nKissPort = COM2\nKissBaud = 115200\n", ""},
      {true, "COM2", "4000000", "TncMode = KISS\nKissPort = COM2\nKissBaud = 4000000\n", ""},
      {true, "COM2", "1000", nullptr, speeds},  // in range, but no speed of the driver's
      {true, "COM2", "", nullptr, speeds},
      {true, "COM2", "96OO", nullptr, speeds},
      {true, "localhost:8001", "x", nullptr, speeds},
  };
  // It already has a ReportLayout, so no layout line is added and the new keys simply follow these
  // lines.
  const char Kept[] = "[Skelvane]\nCallsign=N0CALL\nReportLayout=classic\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Kiss ? "KISS " : "command ") + c.Port + " / " + c.Baud);
    std::ofstream(ProfileName, std::ios::binary) << Kept;
    // Boxes() is compared as a whole below, so each row starts from a reset backend.
    headless::Reset();
    bool keptOpen = false;
    Operator([&](TDialog& d) {
      d.CheckItem(IDC_KISSTNC, c.Kiss);
      headless::TypeText(d, IDC_KISSPORT, c.Port);
      headless::TypeText(d, IDC_KISSBAUD, c.Baud);
      d.PressButton(IDOK);
      // Still running after "Done" means the entries were refused. Cancel then ends the dialog so
      // that EditTncKind can return.
      keptOpen = d.IsModalRunning();
      if (keptOpen) d.PressButton(IDCANCEL);
    });
    const bool written = EditTncKind(&Owner, 0);  // the station on COM1
    EXPECT_EQ(written, c.Written != nullptr);
    EXPECT_EQ(keptOpen, c.Written == nullptr);
    if (c.Written) {
      EXPECT_TRUE(Boxes().empty());
      EXPECT_EQ(ReadFile(ProfileName), std::string(Kept) + c.Written);
    } else {
      // Exactly one box, so a refusal is told once and with the whole text.
      EXPECT_EQ(Boxes(), std::vector<std::string>{c.Refusal});
      EXPECT_EQ(ReadFile(ProfileName), Kept);
    }
  }
}

// With no profile to begin with, the dialog creates the section and puts the layout line ahead of
// its own three keys. The speed edit is left alone, so the 9600 it opened with is what gets
// written.
TEST_F(TncKind, AProfileMadeByTheDialogStartsWithTheStandardLayoutAsOtherSettingsDo) {
  Operator([](TDialog& d) {
    d.CheckItem(IDC_KISSTNC, true);
    headless::TypeText(d, IDC_KISSPORT, "localhost:8001");
    d.PressButton(IDOK);
  });
  ASSERT_TRUE(EditTncKind(&Owner, -1));
  EXPECT_EQ(ReadFile(ProfileName),
            "[Skelvane]\nReportLayout = standard\nTncMode = KISS\nKissPort = localhost:8001\nKissBaud = 9600\n");
  // Read back as the program reads it at set-up.
  const TTncChoice choice = ReadTncChoice(ProfilePathIn(""));
  // The one KissPort text comes back split: "localhost:8001" gives a TCP wire, the host and the
  // port number.
  EXPECT_EQ(choice.Mode, TTncMode::Kiss);
  EXPECT_EQ(choice.Wire, TKissWireKind::Tcp);
  EXPECT_EQ(choice.Host, "localhost");
  EXPECT_EQ(choice.TcpPort, 8001);
  EXPECT_EQ(choice.Baud, 9600);
}

}  // namespace
