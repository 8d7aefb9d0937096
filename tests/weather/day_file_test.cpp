// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pty.h"
#include "weather/cell_line.h"
#include "weather/day_file.h"
#include "app/day_report.h"
#include "wx_fixture.h"
#include "tests/support/files.h"

namespace {

void WriteFile(const std::string& name, const std::string& content) {
  std::ofstream f(name, std::ios::binary);
  f << content;
}

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// 288 slot lines and a day-cell line after a tag.
std::string Section(const char* tag, const std::vector<std::string>& cells) {
  std::string s = std::string(tag) + "\r\n";
  for (int i = 0; i < 289; ++i) s += (i < static_cast<int>(cells.size()) ? cells[i] : "") + "\r\n";
  return s;
}

TEST(DayFileName, NormalAndOddValues) {
  const struct {
    int16 Year, Day;
    const char* Name;
  } cases[] = {
      {1997, 4, "SET97004.SKV"},   {2005, 300, "SET05300.SKV"}, {0, 0, "SET00000.SKV"},
      {2000, 365, "SET00365.SKV"}, {1999, 364, "SET99364.SKV"}, {2026, 1000, "SET261000.SKV"},
      {2026, -1, "SET26-01.SKV"},  {1899, 5, "SET-1005.SKV"},   {-32768, -32768, "SET-68-32768.SKV"},
      {32767, 32767, "SET6732767.SKV"},
  };
  for (const auto& c : cases) EXPECT_EQ(DayFileName(c.Year, c.Day), c.Name);
}

TEST(CellLine, Parse) {
  const struct {
    const char* Line;
    int Need;
    bool Ok;
    int16 V[4];
  } cases[] = {
      {"10132 10128 10130", 3, true, {10132, 10128, 10130, 0}},
      {"120 40 85 270", 4, true, {120, 40, 85, 270}},
      {"-32768 -5 32767", 3, true, {-32768, -5, 32767, 0}},
      {"  7  8 9 ", 3, true, {7, 8, 9, 0}},
      {"1 2 3 4", 3, true, {1, 2, 3, 0}},  // more numbers than needed
      {"120 40 85", 4, false, {}},         // fewer
      {"725 725", 3, false, {}},
      {"", 3, false, {}},
      {"   ", 3, false, {}},
      {"1 2 x", 3, false, {}},
      {"1 2 3x", 3, false, {}},
      {"1 2 32768", 3, false, {}},  // not 16 bits
      {"1 - 3", 3, false, {}},
      {"1\t2 3", 3, false, {}},
  };
  for (const auto& c : cases) {
    int16 v[4] = {};
    ASSERT_EQ(ParseCellLine(c.Line, c.Need, v), c.Ok) << '"' << c.Line << '"';
    if (!c.Ok) continue;
    for (int i = 0; i < c.Need; ++i) EXPECT_EQ(v[i], c.V[i]) << c.Line;
  }
}

TEST(CellLine, ReaderBoundsLongLines) {
  std::string longLine(5000, '7');
  TTextIn in("Pressure\r\n" + std::string(31, 'a') + "\r\n" + std::string(32, 'b') +
                        "\n" + longLine + "\r\nlast");
  TDayFileLine line;
  EXPECT_EQ(ReadDayFileLine(in, line), TLineRead::Line);
  EXPECT_STREQ(line, "Pressure");
  EXPECT_EQ(ReadDayFileLine(in, line), TLineRead::Line);
  EXPECT_EQ(std::string(line), std::string(31, 'a'));
  EXPECT_EQ(ReadDayFileLine(in, line), TLineRead::LongLine);
  EXPECT_EQ(std::string(line), std::string(31, 'b'));
  EXPECT_EQ(ReadDayFileLine(in, line), TLineRead::LongLine);
  EXPECT_EQ(std::string(line), std::string(31, '7'));
  EXPECT_EQ(ReadDayFileLine(in, line), TLineRead::Line);
  EXPECT_STREQ(line, "last");
  EXPECT_EQ(ReadDayFileLine(in, line), TLineRead::End);
}

struct DayFile : WxTest {
  TScratchDir Dir;
  void SetUp() override {
    WxTest::SetUp();
    Wx->Today.Year = 1997;
    Wx->Today.DayNumber = 4;
  }
  // A day with every kind of value: slot i of each series gets values from i.
  void FillToday(int slots) {
    TDaySet& t = Wx->Today;
    for (int16 i = 0; i < slots; ++i) {
      t.Pressure.Add(i, static_cast<int16>(10000 + i));
      t.Pressure.Add(i, static_cast<int16>(10003 + i));
      t.TempIndoor.Add(i, static_cast<int16>(700 - i));
      t.TempOutdoor.Add(i, static_cast<int16>(-200 + 3 * i));
      t.TempOutdoor.Add(i, static_cast<int16>(-201 + 3 * i));
      t.WindSpeed.TakeWind(i, static_cast<int16>(i), static_cast<int16>(i % 360));
      t.WindSpeed.TakeWind(i, static_cast<int16>(i / 2), 7);
    }
  }
};

// The golden files were written once by this writer and read line by line: four tags,
// each followed by 288 slot lines and the day cell's line, every line ending in CR LF.
std::string Golden(const std::string& name) { return ReadFile(SKELVANE_TESTS_DIR "/weather/golden/" + name); }

TEST_F(DayFile, EmptySetIsFourTagsAndEmptyLines) {
  ASSERT_EQ(Wx->SaveDay(0), 1);
  const std::string golden = Golden("empty-day.SKV");
  ASSERT_EQ(SplitCrLf(golden).size(), 1160u) << "golden file missing or changed";
  EXPECT_EQ(ReadFile("SET97004.SKV"), golden);
}

// In the golden file: the pressure's slot 0 and day cell (lines 2 and 290); -32768 is
// the empty marker, so readings of that value are kept one above it, not lost (slot 1
// of the indoor temperature, line 293); the outdoor temperature's last slot (line 869);
// the wind's slot 5 with the direction at its maximum (line 877) and its day cell (the
// last line).
TEST_F(DayFile, CellLinesAsWritten) {
  TDaySet& t = Wx->Today;
  t.Pressure.Add(0, 10132);
  t.Pressure.Add(0, 10128);
  t.Pressure.Add(0, 10131);
  t.TempOutdoor.Add(287, 725);
  t.WindSpeed.TakeWind(5, 120, 270);
  t.WindSpeed.TakeWind(5, 40, 90);
  t.WindSpeed.TakeWind(5, 95, 10);
  t.TempIndoor.Add(1, -32768);
  t.TempIndoor.Add(1, -32768);
  ASSERT_EQ(Wx->SaveDay(0), 1);
  const std::string golden = Golden("cells-as-written.SKV");
  ASSERT_EQ(SplitCrLf(golden).size(), 1160u) << "golden file missing or changed";
  EXPECT_EQ(ReadFile("SET97004.SKV"), golden);
}

TEST_F(DayFile, SaveThenLoadKeepsEverySlot) {
  FillToday(288);
  ASSERT_EQ(Wx->SaveDay(0), 1);
  auto loaded = std::make_unique<TWxData>();
  loaded->Today.Year = 1997;
  loaded->Today.DayNumber = 4;
  ASSERT_EQ(loaded->LoadDay(0), 1);
  const TDaySet& a = Wx->Today;
  const TDaySet& b = loaded->Today;
  const TStatSeries* sa[] = {&a.Pressure, &a.TempIndoor, &a.TempOutdoor};
  const TStatSeries* sb[] = {&b.Pressure, &b.TempIndoor, &b.TempOutdoor};
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < 288; ++i) {
      const TStatCell& x = sa[s]->Slots[i];
      const TStatCell& y = sb[s]->Slots[i];
      ASSERT_EQ(y.Max.Value, x.Max.Value) << s << "/" << i;
      ASSERT_EQ(y.Min.Value, x.Min.Value) << s << "/" << i;
      ASSERT_EQ(y.Avg.Value, x.Avg.Value) << s << "/" << i;
      ASSERT_EQ(y.Count, 1);
      ASSERT_EQ(y.Sum, x.Avg.Value);
    }
  for (int i = 0; i < 288; ++i) {
    const TWindCell& x = a.WindSpeed.Slots[i];
    const TWindCell& y = b.WindSpeed.Slots[i];
    ASSERT_EQ(y.Max.Value, x.Max.Value) << i;
    ASSERT_EQ(y.Min.Value, x.Min.Value) << i;
    ASSERT_EQ(y.Avg.Value, x.Avg.Value) << i;
    ASSERT_EQ(y.DirAtMax.Value, x.DirAtMax.Value) << i;
    ASSERT_EQ(y.Count, 1);
  }
  EXPECT_EQ(b.WindSpeed.DayCell.DirAtMax.Value, a.WindSpeed.DayCell.DirAtMax.Value);
  EXPECT_EQ(b.Pressure.DayCell.Max.Value, a.Pressure.DayCell.Max.Value);
  EXPECT_EQ(b.Pressure.DayCell.Min.Value, a.Pressure.DayCell.Min.Value);
  // The file carries no day name: the set keeps its own.
  EXPECT_EQ(b.DayNumber, 4);
  EXPECT_EQ(b.Year, 1997);
}

TEST_F(DayFile, LoadedDayCellWeighsEachSlotAs300Values) {
  FillToday(100);
  ASSERT_EQ(Wx->SaveDay(0), 1);
  Wx->Today.Clear();
  Wx->Today.Year = 1997;
  Wx->Today.DayNumber = 4;
  ASSERT_EQ(Wx->LoadDay(0), 1);
  const TStatCell& p = Wx->Today.Pressure.DayCell;
  EXPECT_EQ(p.Count, 30000);
  int32 sum = 0;
  for (int i = 0; i < 100; ++i) sum += Wx->Today.Pressure.Slots[i].Avg.Value * 300;
  EXPECT_EQ(p.Sum, sum);
  EXPECT_EQ(p.Avg.Value, sum / 30000);
  EXPECT_EQ(p.Max.Value, 10003 + 99);  // as read
  EXPECT_EQ(p.Min.Value, 10000);
  EXPECT_EQ(Wx->Today.TempOutdoor.DayCell.Count, 30000);
  EXPECT_EQ(Wx->Today.WindSpeed.DayCell.Count, 30000);
  EXPECT_EQ(Wx->Today.WindSpeed.DayCell.DirAtMax.Value, 99);
  // A new reading weighs as one value against the loaded day.
  Wx->Today.Pressure.Add(150, 10000);
  EXPECT_EQ(p.Count, 30001);
}

TEST_F(DayFile, OnlyPressureAndStrayLines) {
  FillToday(3);
  WriteFile("SET97004.SKV", "; written by hand\r\nWindSpeed \r\n" +
                                Section("Pressure", {"10132 10128 10130", "", "-5 -9 -7"}) +
                                "Pressure trailing text\r\n");
  ASSERT_EQ(Wx->LoadDay(0), 1);
  const TDaySet& t = Wx->Today;
  EXPECT_EQ(t.Pressure.GetAvg(0), 10130);
  EXPECT_EQ(t.Pressure.GetMax(1), -32768);
  EXPECT_EQ(t.Pressure.GetMin(2), -9);
  EXPECT_EQ(t.Pressure.GetMax(3), -32768);  // held data before, the file has none
  EXPECT_EQ(t.Pressure.DayCell.Count, 600);
  EXPECT_EQ(t.Pressure.DayCell.Avg.Value, (10130 - 7) / 2);
  // The day cell's line is blank: the day's extremes come from the slots, so the day
  // cell does not hold an average under the empty marker.
  EXPECT_EQ(t.Pressure.DayCell.Max.Value, 10132);
  EXPECT_EQ(t.Pressure.DayCell.Min.Value, -9);
  // The other series keep what they held.
  EXPECT_EQ(t.TempIndoor.GetAvg(2), 698);
  EXPECT_EQ(t.TempIndoor.Slots[2].Count, 1);
  EXPECT_EQ(t.TempOutdoor.Slots[0].Count, 2);
  EXPECT_EQ(t.WindSpeed.GetMax(2), 2);
}

TEST_F(DayFile, BrokenCellLinesAreEmptyCells) {
  std::vector<std::string> wind = {"120 40 85",  // a wind line needs four numbers
                                   "120 40 85 270", "x", "1 2 3 " + std::string(40, '4'),
                                   "7 7\r7 7"};
  std::vector<std::string> temp = {"725 725", "725 725 725", std::string(200, '9'), "-32768 1 1", "1 2 3 trailing"};
  WriteFile("SET97004.SKV", Section("TempOutdoor", temp) + Section("WindSpeed", wind));
  ASSERT_EQ(Wx->LoadDay(0), 1);
  const TWindSeries& w = Wx->Today.WindSpeed;
  const TStatSeries& t = Wx->Today.TempOutdoor;
  const struct {
    int16 Got, Expected;
  } cases[] = {
      {w.GetMax(0), -32768}, {w.GetMax(1), 120}, {w.GetDirAtMax(1), 270}, {w.GetMax(2), -32768},
      {w.GetMax(3), -32768},  // a line longer than the reader takes
      {w.GetMax(4), -32768},  // a carriage return inside the line is no blank
      {t.GetMax(0), -32768}, {t.GetMax(1), 725},  {t.GetMax(2), -32768},
      {t.GetMax(3), -32768},  // the empty marker is no value
      {t.GetAvg(4), 3},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].Got, cases[i].Expected) << "case " << i;
  EXPECT_EQ(t.Slots[3].Count, 0);
  EXPECT_EQ(t.DayCell.Count, 600);
}

TEST_F(DayFile, LongLinesAreSkippedAndReadingGoesOn) {
  WriteFile("SET97004.SKV", std::string(100000, '#') + "\r\n" +
                                Section("Pressure", {"1 1 1", std::string(70000, '5'), "3 3 3"}) +
                                Section("TempIndoor", {"2 2 2"}));
  ASSERT_EQ(Wx->LoadDay(0), 1);
  EXPECT_EQ(Wx->Today.Pressure.GetAvg(0), 1);
  EXPECT_EQ(Wx->Today.Pressure.GetMax(1), -32768);
  EXPECT_EQ(Wx->Today.Pressure.GetAvg(2), 3);
  EXPECT_EQ(Wx->Today.TempIndoor.GetAvg(0), 2);
}

TEST_F(DayFile, SeriesWithoutSlotDataKeepsItsDayCellAsRead) {
  std::vector<std::string> cells(289);
  cells[288] = "50 10 30";
  WriteFile("SET97004.SKV", Section("TempIndoor", cells) + Section("Pressure", {}));
  ASSERT_EQ(Wx->LoadDay(0), 1);
  const TStatCell& d = Wx->Today.TempIndoor.DayCell;
  EXPECT_EQ(d.Max.Value, 50);
  EXPECT_EQ(d.Min.Value, 10);
  EXPECT_EQ(d.Avg.Value, 30);
  EXPECT_EQ(d.Count, 1);
  EXPECT_FALSE(Wx->Today.Pressure.DayCell.HasData());
  EXPECT_EQ(Wx->Today.Pressure.DayCell.Count, 0);
}

TEST_F(DayFile, TruncatedFileLeavesTheRestEmpty) {
  FillToday(10);
  WriteFile("SET97004.SKV", "Pressure\r\n1 1 1\r\n2 2 2");
  ASSERT_EQ(Wx->LoadDay(0), 1);
  EXPECT_EQ(Wx->Today.Pressure.GetAvg(1), 2);
  EXPECT_EQ(Wx->Today.Pressure.GetMax(2), -32768);
  // The day-cell line is missing: the average and the extremes come from the slots (an
  // average under the empty marker would be a cell both with and without data).
  const TStatCell& d = Wx->Today.Pressure.DayCell;
  EXPECT_EQ(d.Count, 600);
  EXPECT_EQ(d.Avg.Value, 1);
  EXPECT_EQ(d.Max.Value, 2);
  EXPECT_EQ(d.Min.Value, 1);
  EXPECT_EQ(Wx->Today.TempOutdoor.Slots[0].Count, 2);  // no tag, no change
}

TEST_F(DayFile, MissingOrUnreadableFileLeavesTheSetUnchanged) {
  FillToday(5);
  std::string before, after;
  {
    TTextOut os;
    Wx->Today.Write(os);
    before = os.Str();
  }
  EXPECT_EQ(Wx->LoadDay(0), 0);
  std::filesystem::create_directory("SET97004.SKV");
  EXPECT_EQ(Wx->LoadDay(0), 0);
  TTextOut os;
  Wx->Today.Write(os);
  EXPECT_EQ(os.Str(), before);
  EXPECT_EQ(Wx->LoadDay(1), 0);  // yesterday, still SET00000.SKV
}

TEST_F(DayFile, YesterdayUsesItsOwnName) {
  Wx->Yesterday.Year = 2005;
  Wx->Yesterday.DayNumber = 300;
  Wx->Yesterday.Pressure.Add(7, 999);
  ASSERT_EQ(Wx->SaveDay(1), 1);
  EXPECT_TRUE(std::filesystem::exists("SET05300.SKV"));
  EXPECT_FALSE(std::filesystem::exists("SET97004.SKV"));
  Wx->Yesterday.Pressure.ClearSlot(7);
  ASSERT_EQ(Wx->LoadDay(1), 1);
  EXPECT_EQ(Wx->Yesterday.Pressure.GetAvg(7), 999);
}

TEST_F(DayFile, OddDayNamesSaveAndLoad) {
  Wx->Today.Year = -32768;
  Wx->Today.DayNumber = -32768;
  Wx->Today.Pressure.Add(0, 1);
  ASSERT_EQ(Wx->SaveDay(0), 1);
  EXPECT_TRUE(std::filesystem::exists("SET-68-32768.SKV"));
  Wx->Today.Pressure.ClearSlot(0);
  ASSERT_EQ(Wx->LoadDay(0), 1);
  EXPECT_EQ(Wx->Today.Pressure.GetAvg(0), 1);
}

// Temporary files left beside the day's file.
std::vector<std::string> Leftovers() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename().string().rfind("SET97004.SKV.tmp", 0) == 0) out.push_back(e.path().filename());
  return out;
}

// Runs fn with standard error captured; returns what it wrote there.
template <class Fn>
std::string CapturedStderr(Fn fn) {
  testing::internal::CaptureStderr();
  fn();
  return testing::internal::GetCapturedStderr();
}

// A save that cannot complete must keep the day already on disk and say why.
TEST_F(DayFile, FailedSaveKeepsTheOldFileAndSaysWhy) {
  FillToday(288);
  ASSERT_EQ(Wx->SaveDay(0), 1);
  std::string old = ReadFile("SET97004.SKV");
  Wx->Today.Clear();
  Wx->Today.Year = 1997;
  Wx->Today.DayNumber = 4;

  // The write tears after 1000 bytes, as on a full disk.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int16 torn = 1;
  std::string err = CapturedStderr([&] { torn = Wx->SaveDay(0); });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(err, "skelvane: could not save SET97004.SKV: File too large\n");
  EXPECT_EQ(ReadFile("SET97004.SKV"), old);
  EXPECT_TRUE(Leftovers().empty());

  // A directory where the file should be.
  std::filesystem::rename("SET97004.SKV", "kept");
  std::filesystem::create_directory("SET97004.SKV");
  err = CapturedStderr([&] { EXPECT_EQ(Wx->SaveDay(0), 0); });
  EXPECT_EQ(err, "skelvane: could not save SET97004.SKV: Is a directory\n");
  EXPECT_TRUE(Leftovers().empty());
  std::filesystem::remove("SET97004.SKV");
  std::filesystem::rename("kept", "SET97004.SKV");

  // A link planted at the temporary name of old, pointing at another file, and a
  // temporary file an earlier crash left: the save writes through neither.
  WriteFile("victim", "not a day file");
  std::filesystem::create_symlink("victim", "SET97004.SKV.tmp");
  WriteFile("SET97004.SKV.tmp-A1b2C3", "half a day");
  EXPECT_EQ(Wx->SaveDay(0), 1);
  EXPECT_EQ(SplitCrLf(ReadFile("SET97004.SKV")).size(), 1160u);
  EXPECT_NE(ReadFile("SET97004.SKV"), old);
  EXPECT_EQ(ReadFile("victim"), "not a day file");
  EXPECT_TRUE(std::filesystem::is_symlink("SET97004.SKV.tmp"));
  EXPECT_EQ(ReadFile("SET97004.SKV.tmp-A1b2C3"), "half a day");
  EXPECT_EQ(Leftovers().size(), 2u);
}

// The saved file is readable as a plain create would make it, not private to the
// program as a fresh temporary file is.
TEST_F(DayFile, SavedFileHasTheUsualPermissions) {
  mode_t mask = umask(022);
  int16 ok = Wx->SaveDay(0);
  umask(mask);
  ASSERT_EQ(ok, 1);
  struct stat st {};
  ASSERT_EQ(stat("SET97004.SKV", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(DayFile, ReportsOnlyWhenAsked) {
  const struct {
    bool Load;
    int Report;
    const char* Text;
  } cases[] = {
      {true, 1, "Problem reading Wx information from file."},
      {true, 0, nullptr},
      {false, 1, "Problem writing Wx information to file."},
      {false, 0, nullptr},
  };
  std::filesystem::create_directory("SET97004.SKV");  // loading and saving fail
  for (const auto& c : cases) {
    headless::Reset();
    int16 r = c.Load ? LoadDayReport(&Parent, *Wx, 0, c.Report) : SaveDayReport(&Parent, *Wx, 0, c.Report);
    EXPECT_EQ(r, 0);
    const auto& boxes = headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), c.Text ? 1u : 0u);
    if (c.Text) {
      EXPECT_EQ(boxes[0].Text, c.Text);
      EXPECT_EQ(boxes[0].Caption, "Error");
      EXPECT_EQ(boxes[0].Flags, MB_OK | MB_ICONEXCLAMATION);
      EXPECT_EQ(boxes[0].Owner, Parent.Handle);
    }
  }
  std::filesystem::remove("SET97004.SKV");
  headless::Reset();
  EXPECT_EQ(SaveDayReport(&Parent, *Wx, 0, 1), 1);
  EXPECT_EQ(LoadDayReport(&Parent, *Wx, 0, 1), 1);
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(DayFile, OpenBeforeAnyRecordReadsSet00000) {
  Wx->Today.Year = 0;
  Wx->Today.DayNumber = 0;
  WriteFile("SET00000.SKV", Section("Pressure", {"5 5 5"}));
  ASSERT_EQ(LoadDayReport(&Parent, *Wx, 0, 1), 1);
  EXPECT_EQ(Wx->Today.Pressure.GetAvg(0), 5);
}
}  // namespace

namespace {
std::string WithLineEnds(const std::string& crlfText, const std::string& end) {
  std::string out;
  for (const auto& l : SplitCrLf(crlfText)) out += l + end;
  return out;
}

// A day saved by another system, with other line ends, reads as the same day.
TEST_F(DayFile, LineEndsCrLfLfAndCrReadAlike) {
  FillToday(288);
  ASSERT_EQ(Wx->SaveDay(0), 1);
  const std::string saved = ReadFile("SET97004.SKV");
  std::string expected;  // the day as loaded from the file as saved
  for (const char* end : {"\r\n", "\n", "\r"}) {
    WriteFile("SET97004.SKV", WithLineEnds(saved, end));
    Wx->Today.Clear();
    Wx->Today.Year = 1997;
    Wx->Today.DayNumber = 4;
    TDayFileState state = TDayFileState::Missing;
    EXPECT_EQ(Wx->LoadDay(0, &state), 1);
    EXPECT_EQ(state, TDayFileState::Read);
    TTextOut os;
    Wx->Today.Write(os);
    if (expected.empty()) expected = os.Str();
    EXPECT_EQ(Wx->Today.Pressure.GetMax(287), 10290);
    EXPECT_EQ(os.Str(), expected) << "line end " << (end[0] == '\r' ? (end[1] ? "CR LF" : "CR") : "LF");
  }
}

// Today's file at start: a file that is there but holds no day is put aside before the
// day is saved over it; a missing, empty or good one is not.
TEST_F(DayFile, UnreadableFileIsKeptAsideAtStart) {
  const std::string good = Section("Pressure", {"5 5 5"});
  const struct {
    const char* Name;
    std::string Content;
    bool KeptAside;
  } cases[] = {
      {"broken head", "Pressur\r\n" + good.substr(10), true},
      {"binary", std::string("\x01\x02\xff\x00\x7f", 5), true},
      {"good", good, false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
    WriteFile("SET97004.SKV", c.Content);
    std::string err = CapturedStderr([&] { LoadTodayAtStart(*Wx); });
    if (c.KeptAside) {
      EXPECT_EQ(ReadFile("SET97004.SKV.unreadable"), c.Content) << c.Name;
      EXPECT_FALSE(std::filesystem::exists("SET97004.SKV")) << c.Name;
      EXPECT_EQ(err, "skelvane: SET97004.SKV could not be read; it is kept as SET97004.SKV.unreadable\n")
          << c.Name;
    } else {
      EXPECT_EQ(ReadFile("SET97004.SKV"), c.Content) << c.Name;
      EXPECT_FALSE(std::filesystem::exists("SET97004.SKV.unreadable")) << c.Name;
      EXPECT_EQ(err, "") << c.Name;
    }
  }
  // A second unreadable file never replaces the first one put aside.
  WriteFile("SET97004.SKV.unreadable", "first");
  WriteFile("SET97004.SKV", "second");
  CapturedStderr([&] { LoadTodayAtStart(*Wx); });
  EXPECT_EQ(ReadFile("SET97004.SKV.unreadable"), "first");
  EXPECT_EQ(ReadFile("SET97004.SKV.unreadable-2"), "second");
}

// Without read permission (root reads everything, so this needs an ordinary user).
TEST_F(DayFile, FileWithoutReadPermissionIsKeptAside) {
  if (geteuid() == 0) GTEST_SKIP() << "root can read any file";
  WriteFile("SET97004.SKV", Section("Pressure", {"5 5 5"}));
  chmod("SET97004.SKV", 0200);
  CapturedStderr([&] { LoadTodayAtStart(*Wx); });
  EXPECT_TRUE(std::filesystem::exists("SET97004.SKV.unreadable"));
  EXPECT_FALSE(std::filesystem::exists("SET97004.SKV"));
}
}  // namespace
