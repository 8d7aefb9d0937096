// SPDX-License-Identifier: GPL-3.0-or-later
// The real program with the station simulator at a fast clock and its archive beside the
// day files: a day's rows against the day file and the records sent, and a restart in
// the rain that costs the standard report no rain field.
#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "tests/e2e/harness.h"
#include "tests/e2e/station_run.h"
#include "tests/support/files.h"
#include "tests/support/pty.h"
#include "weather/archive_store.h"
#include "weather/archive_summary.h"
#include "weather/logger_record.h"
#include "weather/text_stream.h"
#include "weather/wxdata.h"

namespace {

constexpr char Archive[] = "skelvane.sdb";

int Field(const std::string& record, TLoggerField field) { return TLoggerRecord(record.c_str()).Field(field); }

// What the records of one slot say, worked out here from the lines sent.
struct TSentSlot {
  int Count = 0;
  int HumOMin = 32767, HumOMax = -32768, HumOSum = 0;
  int HumIMin = 32767, HumIMax = -32768, HumISum = 0;
  int Rain = 0;
  int LastMinute = 0;
};

struct ArchiveE2E : ::testing::Test {
  TXvfb X;
  TScratchDir Dir;
  void SetUp() override { ASSERT_TRUE(X.Ok()); }
};

TEST_F(ArchiveE2E, ADaysRowsAreTheDayFilesSlotsAndTheReadingsSent) {
  // From the computer's 00:00, two records a slot, 20 ms apart: a day in about 12 s, and
  // a few records of the next day, whose first one ends the day's last slot.
  const std::string tz = ZoneWhereNowIs(0, 0);
  constexpr size_t Records = 2 * SlotsPerDay + 6;
  const std::string log = Dir.Path() + "/station.log";
  const std::string err = Dir.Path() + "/program.err";
  TSimulator sim(StationSimPath(),
                 {"--interval-ms", "20", "--speed", "7500", "--log", log, "--count", std::to_string(Records), "--hold",
                  "--rain", "0=100,2=101,41=104,200=130,201=131,500=141"},
                 "/tmp", {{"TZ", tz}});
  ASSERT_FALSE(sim.Path().empty());
  {
    TChild program({ProgramPath()}, StationEnv(X.Display(), sim.Path(), tz), Dir.Path(), "", err);
    ASSERT_TRUE(WaitTaken(sim, log, Records, 90000)) << ReadFile(err);
    EXPECT_EQ(program.Stop(SIGTERM), 0) << ReadFile(err);
  }
  const auto sent = Lines(ReadFile(log));
  // The first record found the station and was not taken; the day is the next one's.
  std::vector<std::string> ofDay;
  const int day = Field(sent[1], TLoggerField::Day);
  for (size_t i = 1; i < sent.size() && Field(sent[i], TLoggerField::Day) == day; ++i) ofDay.push_back(sent[i]);
  ASSERT_LT(ofDay.size(), sent.size() - 1) << "the station never passed midnight";
  int16 dayNumber = 0, year = 0;
  ExpectedDay(ofDay, dayNumber, year);
  std::map<int, TSentSlot> bySlot;
  for (const std::string& r : ofDay) {
    TSentSlot& s = bySlot[Field(r, TLoggerField::Minute) / MinutesPerSlot];
    const int humO = Field(r, TLoggerField::OutdoorHumidity), humI = Field(r, TLoggerField::IndoorHumidity);
    ++s.Count;
    s.HumOMin = std::min(s.HumOMin, humO);
    s.HumOMax = std::max(s.HumOMax, humO);
    s.HumOSum += humO;
    s.HumIMin = std::min(s.HumIMin, humI);
    s.HumIMax = std::max(s.HumIMax, humI);
    s.HumISum += humI;
    s.Rain = Field(r, TLoggerField::Rain);
    s.LastMinute = Field(r, TLoggerField::Minute);
  }

  TDaySet file;
  TTextIn in(ReadFile(Dir.Path() + "/" + DayFileName(year, dayNumber)));
  file.Read(in);
  std::string error;
  auto reader = OpenArchiveForReading(Dir.Path() + "/" + Archive, error);
  ASSERT_TRUE(reader) << error;
  std::vector<TArchiveSlot> rows;
  ASSERT_TRUE(reader->SlotsBetween({year, dayNumber}, {year, dayNumber}, rows, error)) << error;
  ASSERT_EQ(bySlot.size(), rows.size());
  auto expectStat = [](const TDaySeries& series, int16 slot, const std::optional<TArchiveStat>& stat) {
    ASSERT_TRUE(stat);
    EXPECT_EQ(series.GetMin(slot), stat->Min);
    EXPECT_EQ(series.GetMax(slot), stat->Max);
    EXPECT_EQ(series.GetAvg(slot), stat->Avg);
  };
  auto it = bySlot.begin();
  for (const TArchiveSlot& row : rows) {
    const auto& [slot, want] = *it++;
    SCOPED_TRACE("slot " + std::to_string(slot));
    ASSERT_EQ(slot, row.Slot);
    expectStat(file.Pressure, row.Slot, row.Pressure);
    expectStat(file.TempOutdoor, row.Slot, row.TempOutdoor);
    expectStat(file.TempIndoor, row.Slot, row.TempIndoor);
    expectStat(file.WindSpeed, row.Slot, row.WindSpeed);
    EXPECT_EQ(file.WindSpeed.GetMax(row.Slot), row.GustSpeed);
    ASSERT_TRUE(row.HumOutdoor && row.HumIndoor);
    EXPECT_EQ(want.HumOMin, row.HumOutdoor->Min);
    EXPECT_EQ(want.HumOMax, row.HumOutdoor->Max);
    EXPECT_EQ(want.HumOSum / want.Count, row.HumOutdoor->Avg);
    EXPECT_EQ(want.HumIMin, row.HumIndoor->Min);
    EXPECT_EQ(want.HumIMax, row.HumIndoor->Max);
    EXPECT_EQ(want.HumISum / want.Count, row.HumIndoor->Avg);
    EXPECT_EQ(want.Rain, row.RainCount);
    EXPECT_EQ(want.LastMinute, row.LastMinute);
    EXPECT_TRUE(row.WindDirAvg || row.WindSpeed->Max == 0);
    EXPECT_GT(row.UtcSeconds, 0);
  }

  // The day's summary as the reports make it from the rows, against the same figures
  // worked out here from the records sent: the outdoor temperature's extremes with the
  // first minute of their slot (the earliest of equals), the means of the slots' averages
  // (each truncated, as a slot's is; the day's rounded half away from zero), and the rain
  // from the day's first count, at the end of its first slot, to its last.
  const std::vector<TArchiveSummary> days = DaySummaries(rows, {year, dayNumber}, 1);
  ASSERT_EQ(days.size(), 1u);
  const TArchiveSummary& summary = days[0];
  struct TSums {
    std::map<int, std::pair<int, int>> BySlot;  // slot: sum, count
    void Add(int slot, int v) {
      BySlot[slot].first += v;
      ++BySlot[slot].second;
    }
    int16 Mean() const {
      double sum = 0;
      for (const auto& [slot, sc] : BySlot) sum += sc.first / sc.second;
      return static_cast<int16>(std::lround(sum / static_cast<double>(BySlot.size())));
    }
  } temp, pressure, humidity;
  int high = -32768, highMinute = -1, low = 32767, lowMinute = -1;
  for (const std::string& r : ofDay) {
    const int t = static_cast<int16>(Field(r, TLoggerField::OutdoorTemp));
    const int slot = Field(r, TLoggerField::Minute) / MinutesPerSlot;
    if (t > high) high = t, highMinute = slot * MinutesPerSlot;
    if (t < low) low = t, lowMinute = slot * MinutesPerSlot;
    temp.Add(slot, t);
    pressure.Add(slot, Field(r, TLoggerField::Pressure));
    humidity.Add(slot, Field(r, TLoggerField::OutdoorHumidity));
  }
  ASSERT_TRUE(summary.TempHigh && summary.TempLow);
  EXPECT_EQ(summary.TempHigh->Value, high);
  EXPECT_EQ(summary.TempHigh->Minute, highMinute);
  EXPECT_EQ(summary.TempLow->Value, low);
  EXPECT_EQ(summary.TempLow->Minute, lowMinute);
  EXPECT_EQ(summary.Temp.Mean(), temp.Mean());
  EXPECT_EQ(summary.Pressure.Mean(), pressure.Mean());
  EXPECT_EQ(summary.Humidity.Mean(), humidity.Mean());
  EXPECT_EQ(summary.Rain, bySlot.rbegin()->second.Rain - bySlot.begin()->second.Rain);
  EXPECT_GT(summary.Rain, 30) << "the simulator's rain did not fall in the day";
}

constexpr const char StandardProfile[] =
    "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\nLatitude=4903.50N\nLongitude=07201.75W\n"
    "PersonalBeacon=E2E station\nPositInterval=5\nBeaconInterval=0\nReportLayout=Standard\n";

// The rain fields of a report line of loginfo.txt, UnknownRain for dots, with the
// station's minute it was built at.
struct TLoggedRain {
  int Minute = -1;
  int Hour = UnknownRain, Day = UnknownRain, Midnight = UnknownRain;
};
std::vector<TLoggedRain> LoggedRain(const std::string& log) {
  static const std::regex line(R"((\d\d):(\d\d) WxData string built: .*r(\d{3}|\.{3})p(\d{3}|\.{3})P(\d{3}|\.{3}))");
  auto figure = [](const std::string& f) { return f == "..." ? UnknownRain : std::stoi(f); };
  std::vector<TLoggedRain> out;
  for (const std::string& l : Lines(log)) {
    std::smatch m;
    if (!std::regex_search(l, m, line)) continue;
    out.push_back({std::stoi(m[1]) * 60 + std::stoi(m[2]), figure(m[3]), figure(m[4]), figure(m[5])});
  }
  return out;
}

TEST_F(ArchiveE2E, ARestartInTheRainKeepsTheReportsRainFields) {
  // Station and computer from 23:02, one record a slot (5 station minutes a second);
  // it rains across midnight. The first program runs to 00:32, a second one takes over
  // from 00:37 with a station that goes on where the first left off.
  const std::string tz = ZoneWhereNowIs(23, 2);
  std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << StandardProfile;
  const std::string monitor = Dir.Path() + "/on-air.txt";
  TSimulator tnc(TncSimPath(), {"--monitor", monitor, "--mycall", "N0CALL", "--unproto", "APRS via WIDE2-2"}, "/tmp");
  ASSERT_FALSE(tnc.Path().empty());
  auto env = [&](const std::string& station) {
    auto e = StationEnv(X.Display(), station, tz);
    e["SKELVANE_COM2"] = tnc.Path();
    return e;
  };
  const int startDay = [&] {
    TSimulator probe(StationSimPath(), {"--count", "1", "--log", Dir.Path() + "/probe.log"}, "/tmp", {{"TZ", tz}});
    WaitFor(5000, [&] { return !ReadFile(Dir.Path() + "/probe.log").empty(); });
    return Field(Lines(ReadFile(Dir.Path() + "/probe.log")).at(0), TLoggerField::Day);
  }();
  constexpr size_t FirstRecords = 19;  // 23:02 .. 00:32
  const std::string log1 = Dir.Path() + "/station-1.log", log2 = Dir.Path() + "/station-2.log";
  {
    TSimulator station(StationSimPath(),
                       {"--start", std::to_string(startDay) + ":23:02", "--speed", "300", "--log", log1, "--count",
                        std::to_string(FirstRecords), "--hold", "--rain", "0=500,4=503,8=510,11=511,13=520,16=524"},
                       "/tmp", {{"TZ", tz}});
    TChild program({ProgramPath()}, env(station.Path()), Dir.Path(), "", Dir.Path() + "/program-1.err");
    ASSERT_TRUE(WaitTaken(station, log1, FirstRecords, 60000)) << ReadFile(Dir.Path() + "/program-1.err");
    EXPECT_EQ(program.Stop(SIGTERM), 0);
  }
  const size_t reportsBefore = LoggedRain(ReadFile(Dir.Path() + "/loginfo.txt")).size();
  {
    TSimulator station(StationSimPath(),
                       {"--start", std::to_string(startDay + 1) + ":00:37", "--speed", "300", "--log", log2,
                        "--rain", "0=527,2=530,5=534"},
                       "/tmp", {{"TZ", tz}});
    TChild program({ProgramPath()}, env(station.Path()), Dir.Path(), "", Dir.Path() + "/program-2.err");
    ASSERT_TRUE(WaitFor(60000, [&] {
      return LoggedRain(ReadFile(Dir.Path() + "/loginfo.txt")).size() > reportsBefore;
    })) << ReadFile(Dir.Path() + "/program-2.err");
    EXPECT_EQ(program.Stop(SIGTERM), 0);
    station.Process().Stop(SIGTERM);
  }
  tnc.Process().Stop(SIGTERM);

  const TLoggedRain report = LoggedRain(ReadFile(Dir.Path() + "/loginfo.txt")).at(reportsBefore);
  // A run without the restart: every record sent, up to the one the report was built on.
  FirstRecord = 1;
  TWxData straight;
  bool reached = false;
  std::vector<std::string> sent = Lines(ReadFile(log1));
  for (const std::string& r : Lines(ReadFile(log2))) sent.push_back(r);
  for (const std::string& r : sent) {
    straight.Ingest(r.c_str());
    if (Field(r, TLoggerField::Day) == startDay + 1 && Field(r, TLoggerField::Minute) == report.Minute) {
      reached = true;
      break;
    }
  }
  ASSERT_TRUE(reached) << "no record of the report's minute " << report.Minute;
  const TRainFigures want = straight.RainHistory.Figures();
  ASSERT_NE(UnknownRain, want.LastHour);
  ASSERT_NE(UnknownRain, want.SinceMidnight);
  EXPECT_EQ(want.LastHour, report.Hour);
  EXPECT_EQ(want.Last24Hours, report.Day);
  EXPECT_EQ(want.SinceMidnight, report.Midnight);
}

}  // namespace
