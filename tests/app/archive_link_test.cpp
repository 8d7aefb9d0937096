// SPDX-License-Identifier: GPL-3.0-or-later
// The archive beside the day files: each finished slot a row as the day file is saved,
// the rain history taken back from it at a restart, and a file that is not ours told
// once while the day files go on.
#include <fstream>
#include <string>
#include <vector>

#include "app/archive_link.h"
#include "platform/sql_database.h"
#include "tests/app/app_fixture.h"
#include "tests/support/files.h"
#include "ui/text_line.h"
#include "weather/archive_store.h"
#include "weather/wxdata.h"

namespace {

constexpr int Day = 100;
constexpr int FirstMinute = 601;  // 10:01, the first record taken after the one that found the station

// A record of the minute: the temperature swings within each slot, the rain count rises
// by a hundredth at the last minute of every other slot.
int RainAt(int minute) { return 200 + (minute - FirstMinute + 1) / (2 * MinutesPerSlot); }

std::string RainyRecord(int minute) {
  const int tempO = 700 + (minute % MinutesPerSlot) * 3 - (minute / MinutesPerSlot) % 4;
  const int rain = RainAt(minute);
  const int windRaw = 100 + (minute * 37) % 90;
  const int dirRaw = (minute * 53) % 255;
  return LoggerLine({static_cast<uint16_t>(windRaw), static_cast<uint16_t>(dirRaw), static_cast<uint16_t>(tempO),
                     static_cast<uint16_t>(rain), 10132, 701, static_cast<uint16_t>(450 + minute % 7), 402, Day,
                     static_cast<uint16_t>(minute)});
}

std::string Records(int from, int to) {
  std::string text;
  for (int m = from; m < to; ++m) text += RainyRecord(m) + "\r";
  return text;
}

std::vector<TArchiveSlot> Rows() {
  std::string error;
  auto reader = OpenArchiveForReading(DefaultArchiveFile, error);
  EXPECT_TRUE(reader) << error;
  std::vector<TArchiveSlot> rows;
  if (reader) {
    EXPECT_TRUE(reader->SlotsBetween({2026, Day}, {2026, Day}, rows, error)) << error;
  }
  return rows;
}

struct ArchiveLinkTest : AppTest {
  void Send(TTestPty& station, int from, int to) {
    station.Send(Records(from, to));
    Pump();
  }
};

TEST_F(ArchiveLinkTest, EveryFinishedSlotIsARowAndARestartKeepsTheRainFigures) {
  // The figures of a run without the restart, from the same records.
  constexpr int RestartMinute = 672;
  constexpr int LastMinute = 676;
  TRainFigures straight;
  {
    SetClock(10);
    TWxData wx;
    for (int m = FirstMinute; m <= LastMinute; ++m) wx.Ingest(RainyRecord(m).c_str());
    straight = wx.RainHistory.Figures();
    FirstRecord = 1;
  }
  ASSERT_NE(UnknownRain, straight.LastHour);

  TTestPty& station = StationFound(10);
  Send(station, FirstMinute, RestartMinute);
  // Slots 120 (10:00) to 133 finished; 134 is in progress.
  const auto rows = Rows();
  ASSERT_EQ(14u, rows.size());
  const TDaySet& today = Win->WxData()->Today;
  for (const TArchiveSlot& row : rows) {
    SCOPED_TRACE("slot " + std::to_string(row.Slot));
    EXPECT_EQ(120 + (&row - rows.data()), row.Slot);
    ASSERT_TRUE(row.TempOutdoor && row.Pressure && row.WindSpeed && row.HumOutdoor && row.RainCount);
    EXPECT_EQ(today.TempOutdoor.GetMin(row.Slot), row.TempOutdoor->Min);
    EXPECT_EQ(today.TempOutdoor.GetMax(row.Slot), row.TempOutdoor->Max);
    EXPECT_EQ(today.TempOutdoor.GetAvg(row.Slot), row.TempOutdoor->Avg);
    EXPECT_EQ(today.WindSpeed.GetMax(row.Slot), *row.GustSpeed);
    EXPECT_EQ(today.Pressure.GetAvg(row.Slot), row.Pressure->Avg);
    const int last = row.Slot * MinutesPerSlot + MinutesPerSlot - 1;
    EXPECT_EQ(RainAt(last), *row.RainCount);
    EXPECT_EQ('F', row.TempUnit);
    EXPECT_EQ(TArchiveSource::Live, row.Source);
  }

  // The program ends and starts again: the slot in progress is lost, the rain is not.
  Win.reset();
  FirstRecord = 1;
  TTestPty& again = StationFound(10);
  Send(again, RestartMinute, LastMinute + 1);
  const TRainFigures restarted = Win->WxData()->RainHistory.Figures();
  EXPECT_EQ(straight.LastHour, restarted.LastHour);
  EXPECT_EQ(straight.SinceMidnight, restarted.SinceMidnight);
  EXPECT_EQ(straight.Last24Hours, restarted.Last24Hours);
}

TEST_F(ArchiveLinkTest, BetweenItsWritesAndReadsTheArchiveIsClosedAndItsLibraryGone) {
  TTestPty& station = StationFound(10);
  Send(station, FirstMinute, 616);  // slots 120 to 122 written
  // Closed: the journal is checkpointed into the file and the library unloaded.
  EXPECT_EQ((std::vector<std::string>{"SET26100.SKV", "SKELVANE.LCK", "skelvane.sdb"}), Dir.Names());
  EXPECT_FALSE(Mapped("libsqlite3"));
  // The reader the page and the window use opens the archive for each read.
  const TArchiveReader* reader = Win->Archive().Reader();
  ASSERT_TRUE(reader);
  std::vector<TArchiveSlot> rows;
  std::string error;
  ASSERT_TRUE(reader->SlotsBetween({2026, Day}, {2026, Day}, rows, error)) << error;
  EXPECT_EQ(3u, rows.size());
  EXPECT_FALSE(Mapped("libsqlite3"));
}

TEST_F(ArchiveLinkTest, AFileThatIsNotOursIsToldOnceAndTheDayFilesGoOn) {
  const std::string foreign = "a shack log, not a database\n";
  std::ofstream(DefaultArchiveFile) << foreign;
  testing::internal::CaptureStderr();
  TTestPty& station = StationFound(10);
  Send(station, FirstMinute, FirstMinute + 30);
  Win.reset();
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ("skelvane: skelvane.sdb: not an SQLite database; running without the archive\n", told);
  EXPECT_EQ(foreign, ReadFile(DefaultArchiveFile));
  EXPECT_FALSE(ReadFile("SET26100.SKV").empty());
}

TEST_F(ArchiveLinkTest, AWriteThatFailsIsToldOnceAndItsSlotsAreWrittenLater) {
  TTestPty& station = StationFound(10);
  Send(station, FirstMinute, 611);  // slots 120 and 121 written
  ASSERT_EQ(2u, Rows().size());
  testing::internal::CaptureStderr();
  {
    // Another program holds the write lock over three slots' ends.
    TSqlResult result = TSqlResult::Other;
    std::string error;
    auto holder = OpenSqlDatabase(DefaultArchiveFile, TSqlOpenMode::ReadWrite, result, error);
    ASSERT_TRUE(holder) << error;
    ASSERT_EQ(TSqlResult::Ok, holder->Exec("BEGIN IMMEDIATE"));
    Send(station, 611, 626);
    EXPECT_EQ(2u, Rows().size());
    EXPECT_EQ(std::string("Archive not written: skelvane.sdb: locked by another program"),
              Win->StatusLine()->GetText());
  }
  Send(station, 626, 631);
  EXPECT_EQ(std::string("Archive written again."), Win->StatusLine()->GetText());
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ("skelvane: skelvane.sdb: locked by another program; slots are kept in memory until it can be written\n"
            "skelvane: skelvane.sdb: slots are archived again\n",
            told);
  const auto rows = Rows();
  ASSERT_EQ(6u, rows.size());
  EXPECT_EQ(125, rows.back().Slot);
}

TEST_F(ArchiveLinkTest, AnEmptyArchiveFileKeyIsNoArchive) {
  std::ofstream("SKELVANE.INI") << "[Skelvane]\nArchiveFile=\n";
  TTestPty& station = StationFound(10);
  Send(station, FirstMinute, FirstMinute + 30);
  EXPECT_EQ(nullptr, Win->Archive().Reader());
  Win.reset();
  EXPECT_EQ((std::vector<std::string>{"SET26100.SKV", "SKELVANE.INI", "SKELVANE.LCK"}), Dir.Names());
}

}  // namespace
