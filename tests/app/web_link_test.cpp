// SPDX-License-Identifier: GPL-3.0-or-later
// The web page of the station window: opened only when the profile names an address,
// answering from the window's live state; and the counters it shows, kept where the
// events happen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/archive_link.h"
#include "app/web_link.h"
#include "aprs/aprs_config.h"
#include "serial/comm_port.h"
#include "tests/app/app_fixture.h"
#include "tests/platform/http/raw_client.h"
#include "ui/text_line.h"
#include "weather/archive_summary.h"
#include "weather/summary_cache.h"
#include "web/archive_json.h"
#include "weather/wxdata.h"
#include "web/station_view.h"

namespace {
struct WebLink : AppTest {
  void Profile(const std::string& lines) { std::ofstream(ProfileName, std::ios::binary) << "[Skelvane]\n" << lines; }
  // The station window started with the profile; what it said on standard error.
  std::string StartWith(const std::string& lines) {
    Profile(lines);
    Present(1);
    testing::internal::CaptureStderr();
    Start();
    return testing::internal::GetCapturedStderr();
  }
  // A GET through the window's server, served by the loop the test pumps.
  TRawReply Fetch(const std::string& path) {
    TRawClient client(Win->Web().Server()->Port());
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: station\r\nConnection: close\r\n\r\n";
    for (int i = 0; i < 200 && !client.Closed(); ++i) {
      if (!request.empty()) {
        const long sent = client.SendSome(request);
        if (sent > 0) request.erase(0, static_cast<size_t>(sent));
      }
      headless::Pump(10);
      client.Pull();
    }
    return ParseReply(client.Received());
  }
};
}  // namespace

TEST_F(WebLink, NoAddressNoServer) {
  struct Case {
    const char* name;
    const char* profile;
  } cases[] = {
      {"no key", "Callsign=N0CALL\n"},
      {"an empty key", "HttpAddress=\n"},
      {"blanks only", "HttpAddress=   \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string said = StartWith(c.profile);
    EXPECT_EQ(Win->Web().Server(), nullptr);
    EXPECT_EQ(said.find("Web page"), std::string::npos) << said;
    TearDown();
    SetUp();
  }
}

TEST_F(WebLink, AnAddressOpensThePageAndSaysWhere) {
  const std::string said = StartWith("HttpAddress= 127.0.0.1:0 \n");
  ASSERT_NE(Win->Web().Server(), nullptr);
  const uint16 port = Win->Web().Server()->Port();
  EXPECT_NE(port, 0);
  EXPECT_EQ(said, "skelvane: Web page at http://127.0.0.1:" + std::to_string(port) + "/\n");
}

TEST_F(WebLink, AnAddressThatCannotBeOpenedIsToldAndTheStationRunsOn) {
  const std::string said = StartWith("HttpAddress=no such address\n");
  EXPECT_EQ(Win->Web().Server(), nullptr);
  EXPECT_TRUE(said.starts_with("skelvane: ")) << said;
  EXPECT_NE(said.find("no such address"), std::string::npos) << said;
  EXPECT_EQ(Win->ScanState(), SeekStation);
}

TEST_F(WebLink, ThePageShowsTheWindowsLiveState) {
  Profile("HttpAddress=127.0.0.1:0\n");
  TTestPty& com1 = StationFound(10);
  ASSERT_NE(Win->Web().Server(), nullptr);
  com1.Send(Record(601, 100, 733) + "\r");
  Pump();
  const TRawReply now = Fetch("/now.json");
  EXPECT_EQ(now.Status, 200);
  EXPECT_EQ(now.Header("Content-Type"), "application/json");
  EXPECT_NE(now.Body.find(R"("TTempO":{"label":"O temp","text":"73.3F","value":73.3,"unit":"F"})"),
            std::string::npos)
      << now.Body;
  EXPECT_NE(now.Body.find(std::string("\"status\":\"") + Win->StatusLine()->GetText() + "\""), std::string::npos);
  EXPECT_EQ(Fetch("/SKELVANE.INI").Status, 404);
}

TEST_F(WebLink, CountersFollowTheFeed) {
  TTestPty& com1 = StationFound(10);
  com1.Send(Record(601) + "\r" + "garbage\r" + Record(602) + "\r");
  Pump();
  // A new slot finishes the one before: today's file is saved.
  com1.Send(Record(605) + "\r");
  Pump();
  // A line longer than the port's buffer is lost whole; the record behind it is
  // taken at once, not only when the next bytes come.
  com1.Send(std::string(2000, '7') + "\r" + Record(606) + "\r");
  Pump();
  EXPECT_EQ(Win->View().Counts.RecordsTaken, 4u);
  EXPECT_EQ(Win->WxData()->Time.Value, 606);
  com1.Send(Record(607) + "\r");
  Pump();
  const TStationView view = Win->View();
  EXPECT_EQ(view.Counts.RecordsTaken, 5u);
  EXPECT_EQ(view.Counts.RecordsRefused, 1u);
  EXPECT_EQ(view.Counts.SavesDone, 1u);
  EXPECT_EQ(view.Counts.SavesFailed, 0u);
  EXPECT_EQ(view.Counts.LinesDropped, 1u);
  EXPECT_EQ(view.Counts.PortLosses, 0u);
  EXPECT_EQ(view.Wx, Win->WxData());

  com1.Hangup();
  Pump();
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(Win->View().Counts.PortLosses, 1u);
  EXPECT_STREQ(Win->View().Status.c_str(), Win->StatusLine()->GetText());
}

// The page's year is summed up a month a tick, before a browser asks it; a finished slot
// drops its month, and the next tick has it again.
TEST_F(WebLink, TheStationsYearIsMadeReadyAMonthATick) {
  Profile("HttpAddress=127.0.0.1:0\n");
  TTestPty& com1 = StationFound(10);
  com1.Send(Record(601) + "\r" + Record(605) + "\r");  // slot 120 finished: the archive is made
  Pump();
  ASSERT_NE(Win->Archive().Summaries(), nullptr);
  const TSummaryCache& kept = *Win->Archive().Summaries();
  for (std::size_t month = 0; month < 12; ++month) {
    EXPECT_EQ(kept.Months(), month);
    Tick();
  }
  EXPECT_EQ(kept.Months(), 12u);
  // The kept months answer as the archive read whole does.
  TPeriodSummary whole;
  std::string error;
  ASSERT_TRUE(ReadYearSummary(*Win->Archive().Reader(), Win->WxData()->Year.Value, whole, error)) << error;
  ASSERT_GT(whole.Whole.Slots, 0);
  const TRawReply year = Fetch("/history/" + std::to_string(Win->WxData()->Year.Value) + ".json");
  EXPECT_EQ(year.Status, 200);
  EXPECT_EQ(year.Body, PeriodJson(whole));
  com1.Send(Record(610) + "\r");  // slot 121 finished
  Pump();
  EXPECT_EQ(kept.Months(), 11u);
  Tick();
  EXPECT_EQ(kept.Months(), 12u);
}
