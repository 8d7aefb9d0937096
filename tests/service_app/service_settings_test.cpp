// SPDX-License-Identifier: GPL-3.0-or-later
// What the service reads instead of asking: the ports file, the station's part of the
// profile, and the settings dialog answered from the profile (on the headless backend,
// where the dialog runs the service's answer as its operator).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/service/port_map.h"
#include "app/service/profile_answer.h"
#include "app/service/station_profile.h"
#include "aprs/aprs_config.h"
#include "aprs/fixed_text.h"
#include "platform/comm.h"
#include "platform/headless/headless.h"
#include "resources/resources.h"
#include "tests/support/files.h"
#include "tests/support/pty.h"

namespace {

void Write(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

std::string Env(int port) {
  const char* v = std::getenv(("SKELVANE_COM" + std::to_string(port)).c_str());
  return v ? v : "(unset)";
}

TEST(ServicePorts, TheFileMapsThePortsTheEnvironmentLeftOpenAndSaysWhenItChanged) {
  TScratchDir dir;
  for (int n = 1; n <= 4; ++n) unsetenv(("SKELVANE_COM" + std::to_string(n)).c_str());
  setenv("SKELVANE_COM4", "/nonexistent/fixed", 1);  // the environment wins
  TPortMap map(dir.Path() + "/ports");
  const std::string there = dir.Path() + "/device";  // stands for a device that exists
  Write(there, "");

  const struct {
    const char* File;  // null: no file
    bool Changed;
    const char* Com1;
    const char* Com2;
    const char* Com3;
    std::vector<std::string> Said;  // after "skelvaned: ", one line each
  } steps[] = {
      // No file, or one that maps nothing: no port at all, never the machine's /dev/ttyS*.
      {nullptr, true, "", "", "",
       {"cannot read the ports file @ports (No such file or directory): opening no COM port; map them there, "
        "one COMn=/dev/... line each"}},
      {"# nothing yet\n\n", false, "", "", "",
       {"the ports file @ports maps no COM port: opening none; map them there, one COMn=/dev/... line each"}},
      {"COM1=@device\n# a comment\n\n  com2 = @device  \nCOM4=/nonexistent/d\n", true, "@device", "@device", "",
       {}},
      {"COM1=@device\ncom2 = @device\n", false, "@device", "@device", "", {}},
      // Not mapping lines and a second line for a port: ignored (and told), the rest applies.
      {"COM1=@device\nCOM9=/nonexistent/x\nCOM3\nCOM3=\nCOM2=/nonexistent/c\nCOM1=/nonexistent/b\n", true, "@device",
       "/nonexistent/c", "",
       {"@ports:2: not a COMn=/dev/... line, ignored: COM9=/nonexistent/x",
        "@ports:3: not a COMn=/dev/... line, ignored: COM3", "@ports:4: not a COMn=/dev/... line, ignored: COM3=",
        "@ports:6: COM1 is mapped at line 1 already, ignored: COM1=/nonexistent/b",
        "@ports:5: COM2 is mapped to /nonexistent/c, which does not exist"}},
      // A device that is not there (a typo in a by-id name) is named; a port the file no
      // longer names opens nothing.
      {"COM3=/dev/serial/by-id/usb-FTDI_typo\n", true, "", "", "/dev/serial/by-id/usb-FTDI_typo",
       {"@ports:1: COM3 is mapped to /dev/serial/by-id/usb-FTDI_typo, which does not exist"}},
  };
  const auto fill = [&](std::string s) {
    for (const auto& [key, value] : {std::pair{"@ports", map.Path()}, std::pair{"@device", there}})
      for (size_t at; (at = s.find(key)) != std::string::npos;) s.replace(at, std::strlen(key), value);
    return s;
  };
  for (const auto& s : steps) {
    const std::string label = s.File ? s.File : "(no file)";
    std::remove(map.Path().c_str());
    if (s.File) Write(map.Path(), fill(s.File));
    testing::internal::CaptureStderr();
    EXPECT_EQ(map.Reread(), s.Changed) << label;
    std::string said;
    for (const auto& line : s.Said) said += "skelvaned: " + fill(line) + "\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), said) << label;
    EXPECT_EQ(Env(1), fill(s.Com1)) << label;
    EXPECT_EQ(Env(2), fill(s.Com2)) << label;
    EXPECT_EQ(Env(3), fill(s.Com3)) << label;
    EXPECT_EQ(Env(4), "/nonexistent/fixed") << label;
  }
  // A port mapped to nothing is not opened, and that is no problem to tell.
  testing::internal::CaptureStderr();
  EXPECT_EQ(OpenComm("COM1", 0, 0), IE_OPEN);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  MapAllComPortsAbsent();
}

struct ServiceProfile : ::testing::Test {
  TScratchDir Dir;
  TWindow Owner{nullptr, "skelvaned"};
  ServiceProfile() {
    headless::Reset();
    RegisterSkelvaneResources();
  }
  ~ServiceProfile() override { headless::Reset(); }
  // The settings as a TNC holding N0CALL, WIDE2-2 and a position reported them.
  std::unique_ptr<TAprsConfig> ReadBack() {
    auto c = std::make_unique<TAprsConfig>(&Owner);
    CopyCut(c->Callsign, "N0CALL");
    CopyCut(c->UnprotoPath, "WIDE2-2");
    CopyCut(c->Latitude, "4903.50N");
    CopyCut(c->Longitude, "07201.75W");
    return c;
  }
};

TEST_F(ServiceProfile, CompleteOnceItNamesTheStationAndDifferentWhereAGivenValueDiffers) {
  const struct {
    const char* Text;  // null: no file
    bool Complete;
    const char* Missing;  // the start of what is missing
    bool Differs;         // from the read-back
  } cases[] = {
      {nullptr, false, "no SKELVANE.INI at ", false},
      {"[Skelvane]\nUnprotoPath=WIDE2-2\n", false, "no Callsign in ", false},
      {"[Skelvane]\nCallsign=   \n", false, "no Callsign in ", false},
      {"[Other]\nCallsign=N0CALL\n", false, "no Callsign in ", false},
      {"[Skelvane]\nCallsign=N0CALL\n", true, "", false},
      {"[skelvane]\ncallsign = N0CALL\nUnprotoPath = WIDE2-2\nLatitude=4903.50N\nLongitude=07201.75W\n", true, "",
       false},
      {"[Skelvane]\nCallsign=N0CALL-3\n", true, "", true},
      {"[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE1-1\n", true, "", true},
      {"[Skelvane]\nCallsign=N0CALL\nLongitude=07201.75E\n", true, "", true},
  };
  const auto config = ReadBack();
  for (const auto& c : cases) {
    std::remove(ProfileName);
    if (c.Text) Write(ProfileName, c.Text);
    const TStationProfile p = TStationProfile::Read();
    const std::string label = c.Text ? c.Text : "(none)";
    EXPECT_EQ(p.Complete(), c.Complete) << label;
    EXPECT_EQ(p.Missing().rfind(c.Missing, 0), 0u) << label << p.Missing();
    EXPECT_EQ(p.Missing().empty(), c.Complete) << label;
    EXPECT_EQ(p.Differs(*config), c.Differs) << label;
  }
}

TEST_F(ServiceProfile, TheInfoDialogIsDoneWithTheProfilesValuesAndCancelledWithoutACallsign) {
  const struct {
    const char* Text;
    bool Done;
    const char* Callsign;
    const char* Path;
    const char* Latitude;
    const char* Longitude;
  } cases[] = {
      {"[Skelvane]\nCallsign=N0CALL-3\nUnprotoPath=WIDE1-1\nLatitude=5130.25S\nLongitude=00007.50E\n", true,
       "N0CALL-3", "WIDE1-1", "5130.25S", "00007.50E"},
      // What the profile leaves out stays as the TNC reported it.
      {"[Skelvane]\nCallsign=N0CALL-9\n", true, "N0CALL-9", "WIDE2-2", "4903.50N", "07201.75W"},
      // A position not of the stored form is not typed in.
      {"[Skelvane]\nCallsign=N0CALL-9\nLatitude=north\n", true, "N0CALL-9", "WIDE2-2", "4903.50N", "07201.75W"},
      {"[Skelvane]\nUnprotoPath=WIDE1-1\n", false, "N0CALL", "WIDE2-2", "4903.50N", "07201.75W"},
  };
  for (const auto& c : cases) {
    Write(ProfileName, c.Text);
    auto config = ReadBack();
    int asked = 0;
    headless::SetDialogHandler([&](TDialog& d) {
      ++asked;
      AnswerFromProfile(d);
      // The headless backend would press OK itself for a dialog left open.
      if (d.IsModalRunning()) d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(config->EditTncInfo(), c.Done) << c.Text;
    EXPECT_EQ(asked, 1);
    EXPECT_STREQ(config->Callsign, c.Callsign) << c.Text;
    EXPECT_STREQ(config->UnprotoPath, c.Path) << c.Text;
    EXPECT_STREQ(config->Latitude, c.Latitude) << c.Text;
    EXPECT_STREQ(config->Longitude, c.Longitude) << c.Text;
    // Done writes the profile as the dialog would: then it no longer differs.
    if (c.Done) {
      EXPECT_FALSE(TStationProfile::Read().Differs(*config)) << ReadFile(ProfileName);
    }
  }
  // Another dialog gets no answer from it: the TNC kind is the window program's to choose.
  for (const char* name : {"APRSBeaconDialog", "TncKindDialog"}) {
    TDialog other(&Owner, name);
    headless::SetDialogHandler([&](TDialog& d) {
      AnswerFromProfile(d);
      EXPECT_TRUE(d.IsModalRunning()) << name;
      d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(other.Execute(), IDCANCEL) << name;
  }
}

// A path longer than its field is refused, never cut: the TNC keeps its own, and the
// service writes nothing back into SKELVANE.INI.
TEST_F(ServiceProfile, APathLongerThanItsFieldIsRefusedAndTheProfileIsNotRewritten) {
  const std::string huge = "WIDE1-1" + std::string(UnprotoPathSize, 'X');
  const struct {
    std::string Path;
    int Dialogs;      // the info dialog is offered when the path fits the field
    const char* Why;  // the box, or the line on stderr
  } cases[] = {
      {"K1ABC-10,W2XYZ-11,WIDE1-1,WIDE2-1", 1, "Unproto path must be at most 31 characters"},
      {huge, 0, "has 87 characters, more than the 79 it can hold; it is not used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    const std::string profile = "[Skelvane]\nCallsign=N0CALL-3\nUnprotoPath=" + c.Path +
                                "\nLatitude=4903.50N\nLongitude=07201.75W\n";
    Write(ProfileName, profile);
    auto config = ReadBack();
    int dialogs = 0;
    std::string boxes;
    headless::SetMessageBoxHandler([&](const headless::TBox& b) { boxes += b.Text; });
    headless::SetDialogHandler([&](TDialog& d) {
      ++dialogs;
      AnswerFromProfile(d);
      if (d.IsModalRunning()) d.PressButton(IDCANCEL);
    });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(config->CheckProfile());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialogs, c.Dialogs);
    EXPECT_NE((boxes + err).find(c.Why), std::string::npos) << boxes << err;
    EXPECT_STREQ(config->UnprotoPath, "WIDE2-2");
    EXPECT_EQ(ReadFile(ProfileName), profile);
    // Nor is the TNC given the profile's values unattended, when it comes back.
    EXPECT_FALSE(config->TakeConfirmedSettings());
    EXPECT_STREQ(config->UnprotoPath, "WIDE2-2");
  }
}

}  // namespace
