// SPDX-License-Identifier: GPL-3.0-or-later
// The real program keeps its day through what an unattended station meets: a kill at any
// moment, the display going away, a signal while a menu or box is open, a box nobody
// answers, a second program in the directory, a save that cannot be written.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/station_run.h"
#include "tests/support/pty.h"

namespace {
struct DayKeepingE2E : ::testing::Test {
  TXvfb X;
  TScratchDir Dir;
  void SetUp() override { ASSERT_TRUE(X.Ok()); }

  std::string Log(const std::string& name) const { return Dir.Path() + "/" + name + ".log"; }

  // The station simulator on a pseudo-terminal of its own, logging what it sends.
  std::unique_ptr<TSimulator> Station(const std::string& log, std::vector<std::string> args,
                                      const std::string& tz = "") {
    args.insert(args.end(), {"--log", log});
    std::map<std::string, std::string> env;
    if (!tz.empty()) env["TZ"] = tz;
    auto sim = std::make_unique<TSimulator>(StationSimPath(), args, "/tmp", env);
    EXPECT_FALSE(sim->Path().empty());
    return sim;
  }

  // The day file of the records taken from this log (all but the one that found the
  // station), as the program should have written it, and its name.
  std::string Expected(const std::string& log, std::string& name) const {
    auto sent = Lines(ReadFile(log));
    if (sent.size() < 2) return "";
    int16 day = 0, year = 0;
    std::string text = ExpectedDay(std::vector<std::string>(sent.begin() + 1, sent.end()), day, year);
    name = Dir.Path() + "/" + DayFileName(year, day);
    return text;
  }
};

// Lines of a day file that hold a slot's data (tags and day cells left out), by line.
std::map<size_t, std::string> SlotLines(const std::string& text) {
  std::map<size_t, std::string> out;
  auto lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i)
    if (i % 290 != 0 && i % 290 != 289 && !lines[i].empty()) out[i] = lines[i];
  return out;
}

bool WholeDayFile(const std::string& text) {
  auto lines = Lines(text);
  return lines.size() == 1160 && lines[0] == "Pressure" && lines[290] == "TempIndoor" &&
         lines[580] == "TempOutdoor" && lines[870] == "WindSpeed";
}

int MinuteOf(const std::string& record) { return std::stoi(record.substr(38, 4), nullptr, 16); }
}  // namespace

// SIGKILL at random moments of runs with a fast station clock (a slot every half second):
// the day file is whole each time and holds every slot finished before the kill, less at
// most the one that had just finished.
TEST_F(DayKeepingE2E, KilledAtAnyMomentKeepsEveryFinishedSlot) {
  std::mt19937 rng(20261222);
  std::string tz = ZoneWhereNowIs(9, 0);
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    for (const auto& e : std::filesystem::directory_iterator(Dir.Path())) std::filesystem::remove_all(e.path());
    std::string log = Log("kill");
    auto sim = Station(log, {"--interval-ms", "50", "--speed", "600"}, tz);
    TChild program({ProgramPath()}, StationEnv(X.Display(), sim->Path(), tz), Dir.Path());
    // Killed once the first slot has been saved, and a random time later.
    ASSERT_TRUE(WaitFor(20000, [&] {
      for (const auto& e : std::filesystem::directory_iterator(Dir.Path()))
        if (e.path().extension() == ".SKV") return true;
      return false;
    }));
    // The moment of the kill is what is tested: any one, so a random one each run.
    const int killAfterMs = std::uniform_int_distribution<int>(0, 2500)(rng);
    WaitFor(killAfterMs, [] { return false; });
    auto sent = Lines(ReadFile(log));  // all of these were sent before the kill
    ASSERT_EQ(program.Stop(SIGKILL), 128 + SIGKILL);
    sim->Process().Stop(SIGTERM);
    ASSERT_GT(sent.size(), 2u);

    std::vector<std::string> taken(sent.begin() + 1, sent.end());
    int16 day = 0, year = 0;
    auto expected = SlotLines(ExpectedDay(taken, day, year));
    std::string text = ReadFile(Dir.Path() + "/" + DayFileName(year, day));
    ASSERT_TRUE(WholeDayFile(text));
    auto saved = SlotLines(text);
    // Slots before the last two sent were finished well before the kill.
    int lastSlot = MinuteOf(taken.back()) / 5;
    for (const auto& [line, value] : expected) {
      int slot = static_cast<int>(line % 290) - 1;
      if (slot >= lastSlot - 1) continue;
      EXPECT_EQ(saved[line], value) << "slot " << slot << " of " << lastSlot;
    }
    // A kill in the middle of a save leaves that save's temporary file, never more.
    int temporaries = 0;
    for (const auto& n : Dir.Names()) temporaries += n.find(".tmp-") != std::string::npos ? 1 : 0;
    EXPECT_LE(temporaries, 1);
  }
}

// The X server ends under the program: it saves the day before it goes, and says so.
TEST_F(DayKeepingE2E, LosingTheDisplaySavesTheDay) {
  std::string log = Log("station");
  // The computer and the station at 10:00, so that the records stay within one day.
  std::string tz = ZoneWhereNowIs(10, 0);
  auto sim = Station(log, {"--interval-ms", "150", "--speed", "20", "--count", "26", "--hold"}, tz);
  std::string err = Dir.Path() + "/stderr.txt";
  TChild program({ProgramPath()}, StationEnv(X.Display(), sim->Path(), tz), Dir.Path(), "", err);
  ASSERT_TRUE(WaitTaken(*sim, log, 26, 30000)) << "the records did not reach the program";
  sim->Process().Stop(SIGTERM);
  ASSERT_TRUE(WaitFor(10000, [&] { return ReadFile(err).find("the weather station is gone") != std::string::npos; }))
      << ReadFile(err);
  ASSERT_TRUE(program.Running());
  X.End();
  EXPECT_EQ(program.Wait(10000), 1);
  std::string name;
  std::string expected = Expected(log, name);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ReadFile(name), expected);
  EXPECT_NE(ReadFile(err).find("skelvane: the display was lost; saving the day and ending"), std::string::npos);
}

// SIGTERM, SIGINT and SIGHUP end the program with its save whatever is open: a pulled-down
// menu (which runs a loop of its own), the About box, the clock warning nobody answered.
// Every record taken while it was open is in the day file.
TEST_F(DayKeepingE2E, SignalEndsTheProgramWhateverIsOpen) {
  const struct {
    const char* What;
    int Signal;
    const char* Keys;  // xdotool arguments that open it; none for the clock warning
    int StationHours;  // how far the computer's clock is off the station's
    const char* Title;  // the box's caption, or null for a menu
    int X0, Y0, X1, Y1;  // where a menu opens
  } cases[] = {
      {"the File menu", SIGTERM, "mousemove 20 10 click 1", 0, nullptr, 8, 28, 44, 78},
      {"the Help menu", SIGHUP, "mousemove 420 10 click 1", 0, nullptr, 405, 26, 450, 40},
      {"the About box", SIGINT, "mousemove 420 10 click 1 sleep 0.5 mousemove 425 33 click 1", 0,
       "About Skelvane", 0, 0, 0, 0},
      {"the clock warning", SIGTERM, nullptr, 6, "Time Mismatch", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    for (const auto& e : std::filesystem::directory_iterator(Dir.Path())) std::filesystem::remove_all(e.path());
    std::string tz = ZoneWhereNowIs(10 + c.StationHours, 0);
    std::string log = Log("station");
    auto sim = Station(log, {"--interval-ms", "100", "--speed", "20"}, ZoneWhereNowIs(10, 0));
    TChild program({ProgramPath()}, StationEnv(X.Display(), sim->Path(), tz), Dir.Path());
    ASSERT_TRUE(WaitTaken(*sim, log, 25, 20000)) << "no records reached the program";  // found, and records taken
    TImage before, after;
    ASSERT_TRUE(Screenshot(X.Display(), before));
    if (c.Keys) {
      std::string cmd = "DISPLAY=" + X.Display() + " xdotool " + c.Keys;
      ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    if (c.Title) {
      ASSERT_TRUE(WaitFor(10000, [&] { return !ShownWindows(X.Display(), c.Title).empty(); })) << "the box did not open";
    } else {
      ASSERT_TRUE(WaitFor(10000, [&] {
        for (const TShownWindow& w : ShownWindows(X.Display(), ""))
          if (w.OverrideRedirect && w.Overlaps(c.X0, c.Y0, c.X1, c.Y1)) return true;
        return false;
      })) << "the menu's window did not open";
    }
    // Records go on arriving while it is open.
    const size_t whenOpen = Lines(ReadFile(log)).size();
    ASSERT_TRUE(WaitFor(10000, [&] { return Lines(ReadFile(log)).size() >= whenOpen + 15; }));
    ASSERT_TRUE(Screenshot(X.Display(), after));
    if (c.Title) {
      std::string cmd = "DISPLAY=" + X.Display() + " xdotool search --name '" + c.Title + "' >/dev/null";
      EXPECT_EQ(std::system(cmd.c_str()), 0) << "the box is not open";
    } else {
      EXPECT_TRUE(Changed(before, after, c.X0, c.Y0, c.X1, c.Y1)) << "the menu did not open";
    }
    ASSERT_TRUE(program.Running());
    // The station still sends: nothing else (such as its hangup) may end what is open.
    size_t sentBefore = Lines(ReadFile(log)).size();
    // A second is what is asked; more only for a loaded machine.
    EXPECT_EQ(program.Stop(c.Signal, 5000), 0);
    sim->Process().Stop(SIGTERM);
    auto sent = Lines(ReadFile(log));
    ASSERT_GT(sentBefore, 20u);
    // The file is the day of the records up to the signal, the last few perhaps not read.
    bool found = false;
    for (size_t k = sentBefore - 3; k <= sent.size() && !found; ++k) {
      int16 day = 0, year = 0;
      std::string expected = ExpectedDay(std::vector<std::string>(sent.begin() + 1, sent.begin() + k), day, year);
      found = ReadFile(Dir.Path() + "/" + DayFileName(year, day)) == expected;
    }
    EXPECT_TRUE(found) << "the day file misses records taken before the signal";
  }
}

// A second program started in the same directory: it says so on standard error, leaves
// the files alone and ends; the first goes on keeping its day.
TEST_F(DayKeepingE2E, SecondProgramInTheDirectoryDoesNotRunBesideTheFirst) {
  std::string log = Log("station");
  // The computer and the station at 10:00, so that the records stay within one day.
  std::string tz = ZoneWhereNowIs(10, 0);
  auto sim = Station(log, {"--interval-ms", "150", "--speed", "20"}, tz);
  TChild first({ProgramPath()}, StationEnv(X.Display(), sim->Path(), tz), Dir.Path());
  ASSERT_TRUE(WaitTaken(*sim, log, 15, 20000)) << "no records reached the first program";
  std::string err = Dir.Path() + "/second.txt";
  TChild second({ProgramPath()}, StationEnv(X.Display(), "/nonexistent/skelvane-com1"), Dir.Path(), "", err);
  ASSERT_TRUE(WaitFor(10000, [&] { return !ReadFile(err).empty(); }));
  EXPECT_EQ(ReadFile(err), "skelvane: already running in this directory; ending\n");
  // Its box waits for the operator; closing it ends the program with a failure status.
  EXPECT_EQ(second.Stop(SIGTERM), 1);
  // The first takes the records that come after the second has gone.
  const size_t secondGone = Lines(ReadFile(log)).size();
  ASSERT_TRUE(WaitTaken(*sim, log, secondGone + 10, 20000)) << "the first program took no more records";
  sim->Process().Stop(SIGTERM);
  EXPECT_EQ(first.Stop(SIGTERM), 0);
  std::string name;
  std::string expected = Expected(log, name);
  EXPECT_EQ(ReadFile(name), expected);
  std::vector<std::string> files{std::filesystem::path(name).filename(), "SKELVANE.LCK", "second.txt", "station.log"};
  std::sort(files.begin(), files.end());
  EXPECT_EQ(Dir.Names(), files);
}

// Today's file cannot be written at shutdown: quiet in the window, one line on standard
// error, and a failure status.
TEST_F(DayKeepingE2E, FailedSaveAtShutdownFailsTheExitStatus) {
  std::string log = Log("station");
  // The computer and the station at 10:00: no new day's file in place of today's.
  std::string tz = ZoneWhereNowIs(10, 0);
  auto sim = Station(log, {"--interval-ms", "100", "--speed", "300"}, tz);
  std::string err = Dir.Path() + "/stderr.txt";
  TChild program({ProgramPath()}, StationEnv(X.Display(), sim->Path(), tz), Dir.Path(), "", err);
  std::string day;
  ASSERT_TRUE(WaitFor(20000, [&] {
    for (const auto& e : std::filesystem::directory_iterator(Dir.Path()))
      if (e.path().extension() == ".SKV") day = e.path();
    return !day.empty();
  }));
  sim->Process().Stop(SIGTERM);
  std::filesystem::remove(day);
  std::filesystem::create_directory(day);
  EXPECT_EQ(program.Stop(SIGTERM), 1);
  std::string name = std::filesystem::path(day).filename();
  EXPECT_NE(ReadFile(err).find("skelvane: could not save " + name + ": Is a directory\n"), std::string::npos);
}
