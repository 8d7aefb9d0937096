// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store and the two settings dialogs on the headless backend, where a
// test callback plays the operator.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>

#include "aprs/aprs_config.h"
#include "aprs/settings_dialogs.h"
#include "aprs/setup_sequence.h"
#include "platform/headless/headless.h"
#include "platform/profile.h"
#include "resources/resources.h"
#include "tests/aprs/dialog_fixture.h"
#include "tests/support/pty.h"
#include "tests/support/files.h"

namespace {

void WriteProfile(const std::string& text) { std::ofstream(ProfileName, std::ios::binary) << text; }

const char MatchingProfile[] =
    "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\nLatitude=4903.50N\nLongitude=07201.75W\n";

struct Settings : DialogTest {
  // The config after a TNC read-back of N0CALL, WIDE2-2 and a position.
  std::unique_ptr<TAprsConfig> ReadBack() {
    auto c = std::make_unique<TAprsConfig>(&Owner);
    TSetupSequence setup(*c);
    setup.JudgeReply("MYcall N0CALL");
    setup.JudgeReply("Unproto APRS via WIDE2-2");
    setup.JudgeReply("BText /221213/4903.50N/07201.75W_x");
    EXPECT_EQ(setup.Step(), TSetupStep::Idle);
    return c;
  }
};

TEST_F(Settings, CreationReadsTheBeaconDataAndStartsTheReadBack) {
  {
    TAprsConfig c(&Owner);  // first run, no profile
    EXPECT_EQ(TSetupSequence(c).Step(), TSetupStep::QueryCall);
    EXPECT_EQ(c.PositInterval, 5);
    EXPECT_EQ(c.BeaconInterval, 10);
    EXPECT_STREQ(c.PersonalBeacon, "");
    EXPECT_STREQ(c.Callsign, "");
    EXPECT_STREQ(c.UnprotoPath, "");
    EXPECT_STREQ(c.Latitude, "");
    EXPECT_STREQ(c.Longitude, "");
    EXPECT_EQ(c.ProfilePath, (std::filesystem::current_path() / "SKELVANE.INI").string());
  }
  EXPECT_FALSE(std::filesystem::exists(ProfileName));  // nothing written

  struct {
    const char* Posit;
    const char* Beacon;
    int16 PositWant, BeaconWant;
  } cases[] = {{"0", "0", 0, 0},      {"7", "99", 7, 99},   {"abc", "12x", 5, 10}, {"", " ", 5, 10},
               {"-5", "250", 0, 99},  {"3.5", "+4", 5, 10}, {"99999999999999999999", "-", 99, 10}};
  for (const auto& k : cases) {
    WriteProfile(std::string("[skelvane]\nPersonalBeacon=A beacon text longer than 23 characters\npositinterval=") +
                 k.Posit + "\nBeaconInterval=" + k.Beacon + "\n");
    TAprsConfig c(&Owner);
    EXPECT_EQ(c.PositInterval, k.PositWant) << k.Posit;
    EXPECT_EQ(c.BeaconInterval, k.BeaconWant) << k.Beacon;
    EXPECT_STREQ(c.PersonalBeacon, "");  // refused whole, never cut
  }
}

TEST_F(Settings, AProfileInALongDirectoryKeepsItsSettings) {
  const std::string deep = Dir.Path() + "/" + std::string(60, 'd') + "/" + std::string(60, 'e');
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  WriteProfile("[Skelvane]\nPositInterval=3\n");
  TAprsConfig c(&Owner);
  EXPECT_GT(c.ProfilePath.size(), 80u);
  EXPECT_EQ(c.PositInterval, 3);
  Operator([](TDialog& d) { d.PressButton(IDOK); });
  c.EditBeaconData();
  EXPECT_NE(ReadFile(deep + "/SKELVANE.INI").find("BeaconInterval = 10"), std::string::npos);
}

TEST_F(Settings, CheckProfileOpensTheInfoDialogAtTheFirstDifference) {
  auto c = ReadBack();
  std::map<int, std::string> shown;
  Operator([&](TDialog& d) {
    EXPECT_EQ(d.GetCaption(), "TNC / APRS Info");
    for (int id : {400, 410, 420, 421, 422, 430, 431, 432, 440, 441}) shown[id] = d.GetItemText(id);
    d.PressButton(IDCANCEL);
  });
  EXPECT_FALSE(c->CheckProfile());  // no profile: the callsign differs; closed without "Done"
  EXPECT_EQ(Opened, 1);
  EXPECT_EQ(shown, (std::map<int, std::string>{{400, "N0CALL"}, {410, "WIDE2-2"}, {420, "49"}, {421, "03"},
                                               {422, "50"}, {430, "072"}, {431, "01"}, {432, "75"},
                                               {440, "North"}, {441, "West"}}));
  EXPECT_FALSE(std::filesystem::exists(ProfileName));  // nothing changes

  WriteProfile(MatchingProfile);
  EXPECT_FALSE(c->CheckProfile());
  EXPECT_EQ(Opened, 1);
  EXPECT_EQ(ReadFile(ProfileName), MatchingProfile);  // nothing written

  // Each of the four keys alone makes a difference.
  for (const char* key : {"Callsign", "UnprotoPath", "Latitude", "Longitude"}) {
    WriteProfile(MatchingProfile);
    WritePrivateProfileString("Skelvane", key, "X", ProfileName);
    c->CheckProfile();
  }
  EXPECT_EQ(Opened, 5);
  std::strcpy(c->UnprotoPath, std::string(31, 'W').c_str());
  WriteProfile(MatchingProfile);
  // A path longer than the TNC holds is not taken for the one the TNC cut: it is offered.
  WritePrivateProfileString("Skelvane", "UnprotoPath", std::string(40, 'W').c_str(), ProfileName);
  c->CheckProfile();
  EXPECT_EQ(Opened, 6);
}

TEST_F(Settings, InfoDialogDoneComposesTheFieldsAndWritesTheProfile) {
  auto c = ReadBack();
  Operator([](TDialog& d) {
    headless::TypeText(d, 400, "  N0CALL-15 ");  // leading blanks go, trailing stay
    headless::TypeText(d, 410, " WIDE1-1,WIDE2-1");
    headless::TypeText(d, 420, "5");    // completed with a leading zero
    headless::TypeText(d, 421, "");
    headless::TypeText(d, 422, "7");
    headless::TypeText(d, 430, "12345");  // the edit takes three characters
    headless::TypeText(d, 431, "59");
    headless::TypeText(d, 432, "99");
    d.PressButton(440);
    d.PressButton(441);
    EXPECT_EQ(d.GetItemText(440), "South");
    EXPECT_EQ(d.GetItemText(441), "East");
    d.PressButton(IDOK);
  });
  EXPECT_TRUE(c->EditTncInfo());  // the TNC is to be programmed
  EXPECT_STREQ(c->Callsign, "N0CALL-15 ");
  EXPECT_STREQ(c->UnprotoPath, "WIDE1-1,WIDE2-1");
  EXPECT_STREQ(c->Latitude, "0500.07S");
  EXPECT_STREQ(c->Longitude, "12359.99E");
  // An INI file keeps no blanks at the ends of a value. A profile written for the first
  // time names the standard layout.
  EXPECT_EQ(ReadFile(ProfileName),
            "[Skelvane]\nReportLayout = standard\nCallsign = N0CALL-15\nUnprotoPath = WIDE1-1,WIDE2-1\nLatitude = 0500.07S\n"
            "Longitude = 12359.99E\n");
  TSetupSequence setup(*c);
  setup.StartProgramming();
  EXPECT_STREQ(setup.NextCommand(), "MYcall N0CALL-15 \r");
  EXPECT_STREQ(setup.NextCommand(), "Unproto APRS via WIDE1-1,WIDE2-1\r");

  // Pressing a hemisphere button twice brings back what the dialog opened with.
  Operator([](TDialog& d) {
    d.PressButton(440);
    d.PressButton(440);
    EXPECT_EQ(d.GetItemText(440), "South");
    d.PressButton(IDOK);
  });
  c->EditTncInfo();
  EXPECT_STREQ(c->Latitude, "0500.07S");
  EXPECT_STREQ(c->Longitude, "12359.99E");
}

TEST_F(Settings, InfoDialogRefusesBadPositionsCallsignsAndPaths) {
  // Typed over the TNC's 4903.50N 07201.75W.
  struct {
    std::vector<std::pair<int, const char*>> Edits;
    const char* Message;  // null: accepted
  } cases[] = {
      {{{420, "91"}}, "Latitude degrees must be 0 to 90!"},
      {{{420, "90"}}, "Latitude must be at most 90 degrees!"},
      {{{420, "90"}, {421, "00"}, {422, "00"}}, nullptr},
      {{{420, "90"}, {421, "00"}, {422, "01"}}, "Latitude must be at most 90 degrees!"},
      {{{430, "181"}}, "Longitude degrees must be 0 to 180!"},
      {{{430, "180"}}, "Longitude must be at most 180 degrees!"},
      {{{430, "180"}, {431, ""}, {432, ""}}, nullptr},
      {{{421, "60"}}, "Latitude minutes must be 0 to 59!"},
      {{{431, "75"}}, "Longitude minutes must be 0 to 59!"},
      {{{431, "59"}}, nullptr},
      {{{422, "4a"}}, "Latitude must be given in digits!"},
      {{{432, " 4"}}, "Longitude must be given in digits!"},
      {{{421, "-1"}}, "Latitude must be given in digits!"},
      {{{432, ""}}, nullptr},  // empty is 0
      {{{400, "   "}}, "Callsign must not be blank!"},
      {{{400, ""}}, "Callsign must not be blank!"},
      // A control character would reach the TNC: a CR ends the command early and makes
      // the rest (here K, CONVERSE) a command of its own.
      {{{400, "N0CALL-3\rK"}}, "Callsign must not hold control characters!"},
      {{{400, "\x03"}}, "Callsign must not hold control characters!"},
      {{{400, "N0CALL\x7f"}}, "Callsign must not hold control characters!"},
      {{{410, "WIDE2-2\rBEACON"}}, "Unproto path must not hold control characters!"},
      {{{410, "WIDE1-1,\tWIDE2-1"}}, "Unproto path must not hold control characters!"},
      {{{410, "WIDE2-2 ~"}}, nullptr},
      {{{420, "4\r"}}, "Latitude must be given in digits!"},
      {{{431, "\x1b"}}, "Longitude must be given in digits!"},
  };
  for (const auto& k : cases) {
    std::string trace;
    for (const auto& [edit, text] : k.Edits) trace += std::to_string(edit) + " '" + text + "' ";
    SCOPED_TRACE(trace);
    headless::Reset();
    auto c = ReadBack();
    int result = 0;
    Operator([&](TDialog& d) {
      for (const auto& [edit, text] : k.Edits) headless::TypeText(d, edit, text);
      d.PressButton(IDOK);
      result = d.Result;
      if (d.IsModalRunning()) d.PressButton(IDCANCEL);  // the operator gives up
    });
    const bool programs = c->EditTncInfo();
    if (k.Message) {
      ASSERT_EQ(headless::MessageBoxes().size(), 1u);
      const auto& box = headless::MessageBoxes()[0];
      EXPECT_EQ(box.Text, k.Message);
      EXPECT_EQ(box.Caption, "Error");
      EXPECT_EQ(box.Flags, MB_OK | MB_ICONEXCLAMATION);
      EXPECT_NE(box.Owner, Owner.Handle);  // owned by the dialog
      EXPECT_STREQ(c->Callsign, "N0CALL");
      EXPECT_FALSE(programs);
    } else {
      EXPECT_TRUE(headless::MessageBoxes().empty());
      EXPECT_EQ(result, IDOK);
      EXPECT_TRUE(programs);
    }
  }
  // With a bad position as well, only the position is reported.
  headless::Reset();
  auto c = ReadBack();
  Operator([](TDialog& d) {
    headless::TypeText(d, 400, " ");
    headless::TypeText(d, 420, "x");
    d.PressButton(IDOK);
    d.PressButton(IDCANCEL);
  });
  c->EditTncInfo();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Latitude must be given in digits!"});
}

TEST_F(Settings, BeaconDialogClampsRereadsAndWrites) {
  TAprsConfig c(&Owner);
  c.PositInterval = 150;
  c.BeaconInterval = -3;
  std::map<int, std::string> shown;
  Operator([&](TDialog& d) {
    EXPECT_EQ(d.GetCaption(), "APRS Beacon Data");
    for (int id : {500, 510, 520}) shown[id] = d.GetItemText(id);
    d.PressButton(IDCANCEL);
  });
  c.EditBeaconData();
  // The clamped values stay without "Done"; nothing is written.
  EXPECT_EQ(shown, (std::map<int, std::string>{{500, ""}, {510, "99"}, {520, "0"}}));
  EXPECT_EQ(c.PositInterval, 99);
  EXPECT_EQ(c.BeaconInterval, 0);
  EXPECT_FALSE(std::filesystem::exists(ProfileName));

  // What the profile holds is re-read first and stays even when the dialog is closed.
  WriteProfile("[Skelvane]\nPersonalBeacon=From the file\nPositInterval=7\nBeaconInterval=30\n");
  c.EditBeaconData();
  EXPECT_STREQ(c.PersonalBeacon, "From the file");
  EXPECT_EQ(c.PositInterval, 7);
  EXPECT_EQ(c.BeaconInterval, 30);

  Operator([](TDialog& d) {
    headless::TypeText(d, 500, "   Home QTH, 73 de N0CALL and more");  // 23 characters kept
    headless::TypeText(d, 510, "100");  // two characters at most
    headless::TypeText(d, 520, "");
    d.PressButton(IDOK);
  });
  c.EditBeaconData();
  EXPECT_STREQ(c.PersonalBeacon, "Home QTH, 73 de N0CA");
  EXPECT_EQ(c.PositInterval, 10);
  EXPECT_EQ(c.BeaconInterval, 0);
  EXPECT_EQ(ReadFile(ProfileName),
            "[Skelvane]\nPersonalBeacon = Home QTH, 73 de N0CA\nPositInterval = 10\nBeaconInterval = 0\n"
            "ReportLayout = classic\n");

  Operator([](TDialog& d) {
    headless::TypeText(d, 510, "5x");
    d.PressButton(IDOK);
    EXPECT_TRUE(d.IsModalRunning());
    headless::TypeText(d, 510, "5");
    d.PressButton(IDOK);
  });
  c.EditBeaconData();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Intervals must be in the range 0 to 99!"});
  EXPECT_EQ(c.PositInterval, 5);
}

// The layout's check box shows the profile's layout and writes what the operator left.
TEST_F(Settings, BeaconDialogCheckBoxHoldsTheLayout) {
  struct {
    const char* Profile;  // null: none yet
    bool Shown;           // ticked when the dialog opens
    bool Tick;            // what the operator leaves it at
    const char* Written;
  } cases[] = {
      {nullptr, true, true, "[Skelvane]\nReportLayout = standard\nPersonalBeacon = \nPositInterval = 5\nBeaconInterval = 10\n"},
      {nullptr, true, false, "[Skelvane]\nReportLayout = classic\nPersonalBeacon = \nPositInterval = 5\nBeaconInterval = 10\n"},
      {"[Skelvane]\nPositInterval=5\n", false, true, "[Skelvane]\nPositInterval = 5\nPersonalBeacon = \nBeaconInterval = 10\nReportLayout = standard\n"},
      {"[Skelvane]\nReportLayout=STANDARD\n", true, false, "[Skelvane]\nReportLayout = classic\nPersonalBeacon = \nPositInterval = 5\nBeaconInterval = 10\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(ProfileName);
    if (c.Profile) WriteProfile(c.Profile);
    TAprsConfig config(&Owner);
    bool shown = !c.Shown;
    Operator([&](TDialog& d) {
      shown = d.IsItemChecked(530);
      d.CheckItem(530, c.Tick);
      d.PressButton(IDOK);
    });
    config.EditBeaconData();
    EXPECT_EQ(shown, c.Shown) << (c.Profile ? c.Profile : "no profile");
    EXPECT_EQ(config.ReportLayout, c.Tick ? TReportLayout::Standard : TReportLayout::Classic);
    EXPECT_EQ(ReadFile(ProfileName), c.Written) << (c.Profile ? c.Profile : "no profile");
  }
  // Closed without "Done", the layout stays.
  TAprsConfig config(&Owner);
  Operator([](TDialog& d) {
    d.CheckItem(530, true);
    d.PressButton(IDCANCEL);
  });
  config.EditBeaconData();
  EXPECT_EQ(config.ReportLayout, TReportLayout::Classic);
}

// The beacon text goes on the air as typed: a control character in it is refused, and
// so are '|' and '~', which a status report may not carry.
TEST_F(Settings, BeaconDialogRefusesControlCharactersAndWhatAStatusMayNotCarry) {
  constexpr char Control[] = "Personal beacon text must not hold control characters!";
  constexpr char Status[] = "Personal beacon text must not hold | or ~!";
  const struct {
    const char* Text;
    const char* Message;  // null: taken
  } cases[] = {
      {"wx\rMYcall EVIL", Control}, {"\x03MYcall EVIL", Control}, {"73\x7f", Control},
      {"tab\there", Control},       {"Caf\xc3\xa9 73", nullptr},  {"Home ~ 73", Status},
      {"wx|73", Status},            {"Home - 73 {}", nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Text);
    headless::Reset();
    std::filesystem::remove(ProfileName);
    TAprsConfig c(&Owner);
    Operator([&](TDialog& d) {
      headless::TypeText(d, 500, k.Text);
      d.PressButton(IDOK);
      if (d.IsModalRunning()) d.PressButton(IDCANCEL);
    });
    c.EditBeaconData();
    if (!k.Message) {
      EXPECT_TRUE(Boxes().empty());
      EXPECT_STREQ(c.PersonalBeacon, k.Text);
    } else {
      EXPECT_EQ(Boxes(), std::vector<std::string>{k.Message});
      EXPECT_STREQ(c.PersonalBeacon, "");
      EXPECT_FALSE(std::filesystem::exists(ProfileName));
    }
  }
}

// A profile edited by hand may hold them all the same: they are dropped as it is read,
// and the rest of the text is kept.
TEST_F(Settings, BeaconTextFromTheProfileLosesWhatAStatusMayNotCarry) {
  WriteProfile("[Skelvane]\nPersonalBeacon=Home|wx~73 ~\n");
  TAprsConfig c(&Owner);
  EXPECT_STREQ(c.PersonalBeacon, "Homewx73 ");
  WriteProfile("[Skelvane]\nPersonalBeacon=|~|\n");
  c.ReadBeaconData();
  EXPECT_STREQ(c.PersonalBeacon, "");
}

// What the TNC cannot hold is not a difference: it keeps a callsign and a path in
// capitals, and the position it never holds (the program sends it in every report) is
// the profile's once confirmed there; the TNC's beacon text gives only the first one.
TEST_F(Settings, CheckProfileComparesOnlyWhatTheTncHolds) {
  const struct {
    const char* What;
    const char* Profile;
    bool Asked;
    const char* Latitude;  // the one sent from then on
    const char* Longitude;
  } cases[] = {
      {"a callsign typed in small letters", "[Skelvane]\nCallsign=n0call\nUnprotoPath=WIDE2-2\nLatitude=4903.50N\nLongitude=07201.75W\n",
       false, "4903.50N", "07201.75W"},
      {"a path typed in small letters", "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=wide2-2\nLatitude=4903.50N\nLongitude=07201.75W\n",
       false, "4903.50N", "07201.75W"},
      {"a position the TNC's beacon text does not hold", "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\nLatitude=5012.00S\nLongitude=01033.25E\n",
       false, "5012.00S", "01033.25E"},
      {"no position confirmed yet", "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\n", true, "4903.50N", "07201.75W"},
      {"a latitude that is no position", "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\nLatitude=49.5N\nLongitude=01033.25E\n",
       true, "4903.50N", "01033.25E"},
      {"another callsign", "[Skelvane]\nCallsign=N0CALL-3\nUnprotoPath=WIDE2-2\nLatitude=4903.50N\nLongitude=07201.75W\n",
       true, "4903.50N", "07201.75W"},
      {"another path", "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE1-1\nLatitude=4903.50N\nLongitude=07201.75W\n",
       true, "4903.50N", "07201.75W"},
      {"no path: the TNC's stands", "[Skelvane]\nCallsign=N0CALL\nLatitude=4903.50N\nLongitude=07201.75W\n", false,
       "4903.50N", "07201.75W"},
      {"a position no receiver takes", "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\nLatitude=9130.00N\nLongitude=09075.00W\n",
       true, "4903.50N", "07201.75W"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    WriteProfile(c.Profile);
    auto config = ReadBack();
    Opened = 0;
    Operator([](TDialog& d) { d.PressButton(IDCANCEL); });
    EXPECT_FALSE(config->CheckProfile());
    EXPECT_EQ(Opened, c.Asked ? 1 : 0);
    EXPECT_STREQ(config->Latitude, c.Latitude);
    EXPECT_STREQ(config->Longitude, c.Longitude);
    EXPECT_STREQ(config->Callsign, "N0CALL");  // as the TNC holds it
    EXPECT_EQ(ReadFile(ProfileName), c.Profile);
  }
}

// A TNC found with other settings than the confirmed ones (its factory settings after
// a reset) is never offered: the dialog opens with the profile's values, and closed
// without "Done" leaves what the TNC holds.
TEST_F(Settings, TheInfoDialogOffersTheProfilesValuesNotTheTncs) {
  WriteProfile("[Skelvane]\nCallsign=N0CALL-3\nUnprotoPath=WIDE1-1\nLatitude=5012.00S\nLongitude=01033.25E\n");
  auto c = std::make_unique<TAprsConfig>(&Owner);
  TSetupSequence setup(*c);
  setup.JudgeReply("MYcall NOCALL");
  setup.JudgeReply("Unproto CQ");
  setup.JudgeReply("BText ");
  setup.SkipQuery();
  std::map<int, std::string> shown;
  Operator([&](TDialog& d) {
    for (int id : {400, 410, 420, 421, 422, 430, 431, 432, 440, 441}) shown[id] = d.GetItemText(id);
    d.PressButton(IDCANCEL);
  });
  EXPECT_FALSE(c->CheckProfile());
  EXPECT_EQ(shown, (std::map<int, std::string>{{400, "N0CALL-3"}, {410, "WIDE1-1"}, {420, "50"}, {421, "12"},
                                               {422, "00"}, {430, "010"}, {431, "33"}, {432, "25"},
                                               {440, "South"}, {441, "East"}}));
  EXPECT_STREQ(c->Callsign, "NOCALL");
  EXPECT_STREQ(c->UnprotoPath, "");

  Operator([](TDialog& d) { d.PressButton(IDOK); });
  EXPECT_TRUE(c->CheckProfile());
  EXPECT_STREQ(c->Callsign, "N0CALL-3");
  EXPECT_STREQ(c->UnprotoPath, "WIDE1-1");
  EXPECT_STREQ(c->Latitude, "5012.00S");
  EXPECT_STREQ(c->Longitude, "01033.25E");
}

// A profile that names a callsign and no path keeps the TNC's digipeater path, in the
// dialog, in the profile written on "Done" and when the TNC is set up again unattended;
// a path key that is there is taken, even an empty one.
TEST_F(Settings, APathTheProfileLacksIsTheTncs) {
  const struct {
    const char* Profile;
    const char* Path;  // offered, written and programmed
  } cases[] = {
      {"[Skelvane]\nCallsign=N0CALL-3\n", "WIDE2-2"},
      {"[Skelvane]\nCallsign=N0CALL-3\nUnprotoPath=\n", ""},
      {"[Skelvane]\nCallsign=N0CALL-3\nUnprotoPath=WIDE1-1\n", "WIDE1-1"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Profile);
    WriteProfile(k.Profile);
    auto c = ReadBack();
    std::string offered;
    Operator([&](TDialog& d) {
      offered = d.GetItemText(410);
      d.PressButton(IDOK);
    });
    EXPECT_TRUE(c->CheckProfile());
    EXPECT_EQ(offered, k.Path);
    EXPECT_STREQ(c->Callsign, "N0CALL-3");
    EXPECT_STREQ(c->UnprotoPath, k.Path);
    char written[UnprotoPathSize];
    GetPrivateProfileString(ProfileSection, "UnprotoPath", "(none)", written, sizeof written, ProfileName);
    EXPECT_STREQ(written, k.Path);

    WriteProfile(k.Profile);
    auto again = ReadBack();
    EXPECT_TRUE(again->TakeConfirmedSettings());
    EXPECT_STREQ(again->Callsign, "N0CALL-3");
    EXPECT_STREQ(again->UnprotoPath, k.Path);
  }
}

// A profile that cannot be written is told in a box naming it and why, and on
// standard error once: the keys after the first failed one are not tried.
TEST_F(Settings, AFailedProfileWriteOnDoneIsTold) {
  const struct {
    const char* What;
    std::function<void()> Prepare;
    const char* Reason;
  } cases[] = {
      {"a read-only profile",
       [] {
         WriteProfile("[Skelvane]\nCallsign=N0CALL-3\n");
         std::filesystem::permissions(ProfileName, std::filesystem::perms(0444));
       },
       "Permission denied"},
      {"a profile that is a directory", [] { std::filesystem::create_directory(ProfileName); }, "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    std::filesystem::remove_all(ProfileName);
    c.Prepare();
    headless::Reset();
    RegisterSkelvaneResources();
    auto config = ReadBack();
    Operator([](TDialog& d) { d.PressButton(IDOK); });
    testing::internal::CaptureStderr();
    EXPECT_TRUE(config->EditTncInfo());  // the operator confirmed: the TNC takes them all the same
    const std::string path = config->ProfilePath;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "skelvane: could not save " + path + ": " + c.Reason + "\n");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Could not save " + path + ": " + c.Reason + "."});
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(headless::MessageBoxes()[0].Caption, "Error");
  }
}

TEST(SettingsHelpers, InRangeAndSkipBlanks) {
  EXPECT_TRUE(InRange("", 0, 90));
  EXPECT_FALSE(InRange("", 1, 90));
  EXPECT_TRUE(InRange("090", 0, 90));
  EXPECT_FALSE(InRange("99999999999999999999", 0, 90));
  EXPECT_FALSE(InRange("+5", 0, 90));
  EXPECT_STREQ(SkipBlanks("  a b "), "a b ");
  EXPECT_STREQ(SkipBlanks("   "), "");
}

}  // namespace
