// SPDX-License-Identifier: GPL-3.0-or-later
// What the service reads instead of asking: the ports file, the station's part of the
// profile, and the settings dialog answered from the profile (on the headless backend,
// where the dialog runs the service's answer as its operator).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/service/port_map.h"
#include "app/service/profile_answer.h"
#include "app/service/station_profile.h"
#include "aprs/aprs_config.h"
#include "aprs/fixed_text.h"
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
  EXPECT_FALSE(map.Reread());  // no file yet: nothing changes

  const struct {
    const char* File;
    bool Changed;
    const char* Com1;
    const char* Com2;
    const char* Com3;
  } steps[] = {
      {"COM1=/nonexistent/a\n# a comment\n\n  com2 = /nonexistent/b  \nCOM4=/nonexistent/d\n", true,
       "/nonexistent/a", "/nonexistent/b", "(unset)"},
      {"COM1=/nonexistent/a\ncom2 = /nonexistent/b\n", false, "/nonexistent/a", "/nonexistent/b", "(unset)"},
      // Not mapping lines: ignored (and told), the rest applies.
      {"COM1=/nonexistent/a\nCOM9=/nonexistent/x\nCOM3\nCOM3=\nCOM2=/nonexistent/c\n", true, "/nonexistent/a",
       "/nonexistent/c", "(unset)"},
      // A port the file no longer names falls back to the driver's default.
      {"COM3=/nonexistent/e\n", true, "(unset)", "(unset)", "/nonexistent/e"},
  };
  for (const auto& s : steps) {
    Write(map.Path(), s.File);
    EXPECT_EQ(map.Reread(), s.Changed) << s.File;
    EXPECT_EQ(Env(1), s.Com1) << s.File;
    EXPECT_EQ(Env(2), s.Com2) << s.File;
    EXPECT_EQ(Env(3), s.Com3) << s.File;
    EXPECT_EQ(Env(4), "/nonexistent/fixed") << s.File;
  }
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
