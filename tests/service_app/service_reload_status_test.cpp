// SPDX-License-Identifier: GPL-3.0-or-later
// What a SIGHUP says it took from the profile, and the one line the service manager
// shows of the station.
#include <gtest/gtest.h>

#include <fstream>

#include "app/feed_watch.h"
#include "app/service/profile_keys.h"
#include "app/service/service_status.h"
#include "aprs/aprs_config.h"
#include "tests/app/tnc_peer.h"

namespace {

// Each row is a whole profile compared with the same starting profile, not with the row before it,
// so rows can be added or reordered without touching the others. A row pins both the text naming
// the changed keys and the set of uses those keys affect.
TEST(ServiceReload, EveryKeyOfTheProfileIsComparedAndWhatChangedIsNamedWithWhatItTakesUp) {
  TScratchDir dir;
  const std::string path = dir.Path() + "/" + ProfileName;
  // The profile of the start, then each profile a SIGHUP reads.
  const std::string base = "[Skelvane]\nCallsign=N0CALL-3\nPersonalBeacon=Shack\nPositInterval=5\n";
  // Folds the uses into one bit mask, so a row whose keys serve several uses expects them all at
  // once, in whatever order they are listed.
  const auto uses = [](std::initializer_list<TKeyUse> list) {
    unsigned bits = 0;
    for (TKeyUse u : list) bits |= static_cast<unsigned>(u);
    return bits;
  };
  // Changed keys are expected in a fixed order, not the file's: ReportLayout stands before
  // UnprotoPath in one profile but is named after it. A key that was dropped is named with nothing
  // after its equals sign.
  const struct {
    std::string Profile;
    const char* Text;
    unsigned Uses;
  } cases[] = {
      {base, "", 0},
      {"[Skelvane]\n", "Callsign=, PersonalBeacon=, PositInterval=", uses({TKeyUse::Station, TKeyUse::Air})},
      {"[Skelvane]\nCallsign=N0CALL-3\nPersonalBeacon=New text\nPositInterval=5\n", "PersonalBeacon=New text",
       uses({TKeyUse::Air})},
      {base + "BeaconInterval=20\n", "BeaconInterval=20", uses({TKeyUse::Air})},
      {base + "ReportLayout=standard\nUnprotoPath=WIDE1-1\n", "UnprotoPath=WIDE1-1, ReportLayout=standard",
       uses({TKeyUse::Station, TKeyUse::Air})},
      {base + "TncMode=KISS\nKissPort=localhost:8001\n", "TncMode=KISS, KissPort=localhost:8001",
       uses({TKeyUse::TncKind})},
      {base + "KissBaud=4800\n", "KissBaud=4800", uses({TKeyUse::TncKind})},
      {base + "HttpAddress=127.0.0.1:8080\n", "HttpAddress=127.0.0.1:8080", uses({TKeyUse::WebPage})},
      {base + "Latitude=4903.50N\nLongitude=07201.75W\n", "Latitude=4903.50N, Longitude=07201.75W",
       uses({TKeyUse::Station})},
      // The passcode is never in the line.
      {base + "AprsIsServer=rotate.aprs2.net:14580\nAprsIsPasscode=12345\nAprsIsInterval=10\n",
       "AprsIsServer=rotate.aprs2.net:14580, AprsIsPasscode=(changed), AprsIsInterval=10", uses({TKeyUse::AprsIs})},
      {base + "AprsIsLogin=CW1234\n", "AprsIsLogin=CW1234", uses({TKeyUse::AprsIs})},
      // Absent is the default file; empty is no archive, and a change too.
      {base + "ArchiveFile=\n", "ArchiveFile=", uses({TKeyUse::Archive})},
      {base + "ArchiveFile=skelvane.sdb\n", "", 0},
      {base + "ArchiveFile=/srv/wx/station.sdb\n", "ArchiveFile=/srv/wx/station.sdb", uses({TKeyUse::Archive})},
  };
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next line reads it.
  std::ofstream(path, std::ios::binary) << base;
  const TProfileKeys before = TProfileKeys::Read(path);
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::binary) << c.Profile;
    const TKeyChanges changes = CompareKeys(before, TProfileKeys::Read(path));
    EXPECT_EQ(changes.Text, c.Text) << c.Profile;
    EXPECT_EQ(changes.Uses, c.Uses) << c.Profile;
  }
}

using ServiceStatusLine = TncAppTest;

// The steps build on one another: each expected line keeps what the earlier steps established, so
// their order matters.
TEST_F(ServiceStatusLine, SaysEachLinksStateAndTheLastRecordsTime) {
  TTestPty& com2 = StationAndCandidate();
  EXPECT_EQ(ServiceStatus(*Win), "station COM1, looking for the TNC, last record none yet");
  TTncPeer tnc(com2);
  // TncPort counts from zero, so 1 here is the COM2 of the status line.
  ASSERT_TRUE(TickUntil(tnc, 4, [&] { return Win->TncPort() == 1; }));
  EXPECT_EQ(ServiceStatus(*Win), "station COM1, TNC COM2 setting up, last record none yet");
  ASSERT_TRUE(TickUntil(tnc, 10, [&] { return Win->ConverseMode() == 1; }));
  // 601 is shown as 10:01, that is 10 * 60 + 1 minutes into the day.
  StationSends(601);
  EXPECT_EQ(ServiceStatus(*Win), "station COM1, TNC COM2, last record 2026-04-11 10:01 (station clock)");
  // One tick past the limit without a record turns the station silent, while the last record's
  // time stays.
  for (int i = 0; i < StaleAfterTicks + 1; ++i) Tick();
  EXPECT_EQ(ServiceStatus(*Win), "station COM1 silent, TNC COM2, last record 2026-04-11 10:01 (station clock)");
  // A hangup replaces "silent" with "lost" and leaves the TNC's part alone.
  Com[0]->Hangup();
  Pump();
  Tick();
  EXPECT_EQ(ServiceStatus(*Win), "station COM1 lost, TNC COM2, last record 2026-04-11 10:01 (station clock)");
  tnc.Pty.Hangup();
  Pump();
  Tick();
  EXPECT_EQ(ServiceStatus(*Win),
            "station COM1 lost, TNC COM2 lost, last record 2026-04-11 10:01 (station clock)");
}

// While the station is sought the line has no TNC part at all, unlike the test above, where the
// station already has its port.
TEST_F(ServiceStatusLine, BeforeTheStationIsFoundOnlyTheStationIsSought) {
  Present(1);
  Start();
  EXPECT_EQ(ServiceStatus(*Win), "looking for the station, last record none yet");
}

}  // namespace
