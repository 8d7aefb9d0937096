// SPDX-License-Identifier: GPL-3.0-or-later
// The service with a station that stops sending while its line stays open: the journal
// is told once each way, and no report goes out with the frozen readings, even one
// that falls due meanwhile because the profile was completed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/service/air_hold.h"
#include "app/service/profile_answer.h"
#include "app/service/service_window.h"
#include "aprs/aprs_config.h"
#include "platform/service.h"
#include "tests/app/tnc_peer.h"

// The headless backend has no service manager to tell that the service is ready, or
// what it is doing.
void service::NotifyReady() {}
void service::NotifyStatus(const char*) {}

namespace {

struct ServiceSilence : TncAppTest {
  TAirHold Hold;
  void StartService() {
    Win = std::make_unique<TServiceWindow>(Hold);
    Win->Create();
  }
};

TEST_F(ServiceSilence, AProfileCompletedWhileTheStationIsSilentSendsNothingUntilItsRecordsReturn) {
  testing::internal::CaptureStderr();
  Hold.Reread();  // no profile: the air is held
  TTestPty& station = Present(1);
  TTestPty& com2 = Present(2);
  SetClock(10);
  StartService();
  station.Send(Record(600) + "\r");
  Tick();
  TTncPeer tnc(com2);
  tnc.Serve();
  headless::SetDialogHandler([](TDialog& d) {
    AnswerFromProfile(d);
    if (d.IsModalRunning()) d.PressButton(IDCANCEL);
  });
  ASSERT_TRUE(TickUntil(tnc, 20, [&] { return Win->ConverseMode() == 1; }));
  StationSends(601);
  for (int i = 0; i < StaleAfterTicks; ++i) Tick();
  tnc.Serve();
  ASSERT_TRUE(tnc.OnAir.empty());

  // As SIGHUP does after the profile was written: the TNC is programmed from it, and
  // the report and the beacon held since the start are due at once.
  std::ofstream(ProfileName, std::ios::binary) << "[Skelvane]\nCallsign=N0CALL-3\nUnprotoPath=WIDE1-1\n";
  Hold.Reread();
  ASSERT_TRUE(TickUntil(tnc, 40, [&] { return tnc.Received.ends_with("Unproto APRS via WIDE1-1\rCONV\r"); }))
      << tnc.Received;
  for (int i = 0; i < 30; ++i) {
    Tick();
    tnc.Serve();
  }
  EXPECT_TRUE(tnc.OnAir.empty()) << tnc.OnAir.front();

  StationSends(602);
  ASSERT_TRUE(TickUntil(tnc, 12, [&] { return !tnc.OnAir.empty(); }));
  EXPECT_EQ(tnc.OnAir[0].rfind("N0CALL-3>APRS,WIDE1-1:/111002/", 0), 0u) << tnc.OnAir[0];
  const std::string journal = testing::internal::GetCapturedStderr();
  const std::string port = "skelvane: COM1 (" + station.Path() + "): ";
  const std::string silent =
      port + "no record from the weather station for 2 minutes; nothing goes on the air until it sends again\n";
  const std::string back = port + "the weather station sends records again\n";
  const size_t told = journal.find(silent);
  ASSERT_NE(told, std::string::npos) << journal;
  EXPECT_EQ(journal.find(silent, told + 1), std::string::npos) << "told once: " << journal;
  EXPECT_NE(journal.find(back, told), std::string::npos) << journal;
  EXPECT_NE(journal.find("SKELVANE.INI names the station now"), std::string::npos) << journal;
}

}  // namespace
