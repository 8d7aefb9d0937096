// SPDX-License-Identifier: GPL-3.0-or-later
// The real skelvaned with both simulators and no display: it finds the station and
// the TNC, keeps the same day files and log as the window program, holds the air until
// the profile names the station, answers SIGHUP and SIGTERM, looks again for a station
// that is not there yet, and feeds the service manager's watchdog from its loop.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/station_run.h"
#include "tests/platform/http/raw_client.h"
#include "tests/support/pty.h"
#include "weather/archive_store.h"

namespace {

std::string ServicePath() { return std::string(SKELVANE_BUILD_DIR) + "/skelvaned"; }

constexpr const char Profile[] =
    "[Skelvane]\nCallsign=N0CALL-3\nUnprotoPath=WIDE1-1\nLatitude=4903.50N\nLongitude=07201.75W\n"
    "PersonalBeacon=E2E service\nPositInterval=5\nBeaconInterval=10\n";

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The status of a GET to the page on the loopback; 0 when no reply came within 2 s.
int GetStatus(uint16 port, const std::string& path) {
  TRawClient client(port);
  std::string request = "GET " + path + " HTTP/1.1\r\nHost: station\r\nConnection: close\r\n\r\n";
  for (int i = 0; i < 200 && !client.Closed(); ++i) {
    if (!request.empty()) {
      const long sent = client.SendSome(request);
      if (sent < 0) return 0;
      request.erase(0, static_cast<size_t>(sent));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    client.Pull();
  }
  return ParseReply(client.Received()).Status;
}

// The port of the last "Web page at http://127.0.0.1:PORT/" line; 0 for none.
uint16 PagePort(const std::string& err) {
  static const std::regex line("Web page at http://127\\.0\\.0\\.1:(\\d+)/");
  uint16 port = 0;
  for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it)
    port = static_cast<uint16>(std::stoi((*it)[1]));
  return port;
}

struct ServiceE2E : ::testing::Test {
  TScratchDir Dir;
  std::unique_ptr<TSimulator> Station, Tnc;
  std::unique_ptr<TChild> Service;
  std::string StationLog, Record, Monitor, Err, Ports;

  void SetUp() override {
    unsetenv("DISPLAY");  // no display anywhere near
    StationLog = Dir.Path() + "/station.log";
    Record = Dir.Path() + "/tnc-received.bin";
    Monitor = Dir.Path() + "/on-air.txt";
    Err = Dir.Path() + "/skelvaned.err";
    Ports = Dir.Path() + "/ports";
  }
  void TearDown() override {
    if (Service) Service->Stop(SIGKILL);
    if (Tnc) Tnc->Process().Stop(SIGTERM);
    if (Station) Station->Process().Stop(SIGTERM);
  }
  void StartStation(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--log", StationLog};
    args.insert(args.end(), extra.begin(), extra.end());
    Station = std::make_unique<TSimulator>(StationSimPath(), args, "/tmp");
    ASSERT_FALSE(Station->Path().empty());
  }
  void StartTnc() {
    Tnc = std::make_unique<TSimulator>(
        TncSimPath(),
        std::vector<std::string>{"--record", Record, "--monitor", Monitor, "--mycall", "N0CALL", "--unproto",
                                 "APRS via WIDE2-2"},
        "/tmp");
    ASSERT_FALSE(Tnc->Path().empty());
  }
  // The ports file maps COM1 and COM2; COM3 and COM4 go to nothing.
  void StartService(const std::string& com1, const std::string& com2,
                    const std::map<std::string, std::string>& env = {}) {
    std::ofstream(Ports) << "# the shack\nCOM1=" << com1 << "\nCOM2=" << com2
                         << "\nCOM3=/nonexistent/com3\nCOM4=/nonexistent/com4\n";
    for (int n = 1; n <= 4; ++n) unsetenv(("SKELVANE_COM" + std::to_string(n)).c_str());
    Service = std::make_unique<TChild>(std::vector<std::string>{ServicePath(), "--ports", Ports}, env, Dir.Path(),
                                       "", Err);
  }
  bool Said(const std::string& what, int timeoutMs) {
    return WaitFor(timeoutMs, [&] { return ReadFile(Err).find(what) != std::string::npos; });
  }
  std::vector<std::string> OnAir() { return Lines(ReadFile(Monitor)); }
  bool Received(const std::string& what, int timeoutMs) {
    return WaitFor(timeoutMs, [&] { return ReadFile(Record).find(what) != std::string::npos; });
  }
};

TEST_F(ServiceE2E, LinksNeitherFltkNorX) {
  const std::string out = Dir.Path() + "/ldd.txt";
  ASSERT_EQ(std::system(("ldd " + ServicePath() + " > " + out).c_str()), 0);
  const std::string libs = ReadFile(out);
  ASSERT_NE(libs.find("libc.so"), std::string::npos) << libs;
  for (const char* lib : {"libfltk", "libX11", "libXft", "libXext", "libxcb", "libfontconfig"})
    EXPECT_EQ(libs.find(lib), std::string::npos) << lib << " in\n" << libs;
}

TEST_F(ServiceE2E, FindsBothRecordsTheDayAndReportsAndEndsWith0OnTerm) {
  std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << Profile;
  StartStation({"--interval-ms", "150", "--speed", "20"});
  StartTnc();
  StartService(Station->Path(), Tnc->Path());
  ASSERT_TRUE(Said("skelvaned: found the weather station on COM1 (" + Station->Path() + ")", 20000)) << ReadFile(Err);
  ASSERT_TRUE(Said("skelvaned: found the TNC on COM2 (" + Tnc->Path() + ")", 30000)) << ReadFile(Err);
  ASSERT_TRUE(WaitFor(60000, [&] { return OnAir().size() >= 2; })) << ReadFile(Record) << ReadFile(Err);
  ASSERT_TRUE(Service->Running());
  // The read-back differed from the profile: programmed from it, as "Done" does.
  EXPECT_NE(ReadFile(Record).find("BText\rBEACON E 0\rMYcall N0CALL-3\rUnproto APRS via WIDE1-1\rCONV\r"),
            std::string::npos)
      << ReadFile(Record);
  EXPECT_TRUE(Said("skelvaned: the TNC's settings differ from " + Dir.Path() + "/SKELVANE.INI", 0)) << ReadFile(Err);

  Station->Process().Stop(SIGTERM);  // no record arrives between the log and the save
  ASSERT_TRUE(Said("the weather station is gone", 10000)) << ReadFile(Err);
  EXPECT_EQ(Service->Stop(SIGTERM), 0) << ReadFile(Err);
  Service.reset();

  // The day file is the one the weather code makes of the same records.
  const std::vector<std::string> sent = Lines(ReadFile(StationLog));
  ASSERT_GT(sent.size(), 10u);
  int16 day = 0, year = 0;
  const std::string expected = ExpectedDay(std::vector<std::string>(sent.begin() + 1, sent.end()), day, year);
  EXPECT_EQ(ReadFile(DayFileName(year, day)), expected);

  // The log holds the strings that went on the air, in their order.
  const std::vector<std::string> log = Lines(ReadFile(Dir.Path() + "/loginfo.txt"));
  const std::vector<std::string> air = OnAir();
  ASSERT_GE(log.size(), 2u);
  const std::regex logLine("\\d\\d:\\d\\d (WxData|Beacon) string built: (/.*)\r");
  std::smatch m;
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(std::regex_match(log[i], m, logLine)) << log[i];
    EXPECT_EQ(m[1], i == 0 ? "WxData" : "Beacon");
    EXPECT_EQ(air[i], "N0CALL-3>APRS,WIDE1-1:" + m[2].str());
  }
  EXPECT_EQ(air[1].substr(air[1].find(':') + 1 + 8), "Skelvane v0.1:E2E service");  // after "/DDHHMM/"
}

TEST_F(ServiceE2E, WithoutAProfileItRecordsButSendsNothingUntilSighupAfterTheProfileIsWritten) {
  StartStation({"--interval-ms", "150", "--speed", "20"});
  StartTnc();
  StartService(Station->Path(), Tnc->Path());
  ASSERT_TRUE(Said("skelvaned: no SKELVANE.INI at " + Dir.Path() +
                       "/SKELVANE.INI: recording the weather, sending nothing on the air until it names the station, "
                       "for example: [Skelvane] Callsign=",
                   10000))
      << ReadFile(Err);
  ASSERT_TRUE(Received("CONV\r", 30000)) << ReadFile(Record);
  // The window program would send within 5 s of converse mode; 20 s of station time
  // pass each second here, so any report and beacon would have been due long ago.
  WaitFor(12000, [] { return false; });
  EXPECT_TRUE(OnAir().empty()) << ReadFile(Monitor);
  EXPECT_EQ(ReadFile(Record).find("MYcall N0CALL"), std::string::npos) << ReadFile(Record);
  EXPECT_FALSE(std::filesystem::exists(Dir.Path() + "/loginfo.txt"));
  EXPECT_EQ(Count(ReadFile(Err), "no SKELVANE.INI"), 1u) << ReadFile(Err);
  // The weather is kept meanwhile: a finished slot is on disk.
  EXPECT_TRUE(WaitFor(30000, [&] {
    for (const auto& e : std::filesystem::directory_iterator(Dir.Path()))
      if (e.path().extension() == ".SKV") return true;
    return false;
  }));

  std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << Profile;
  ASSERT_EQ(kill(Service->Pid(), SIGHUP), 0);
  ASSERT_TRUE(Received("\x03MYcall N0CALL-3\rUnproto APRS via WIDE1-1\rCONV\r", 20000)) << ReadFile(Record);
  ASSERT_TRUE(WaitFor(30000, [&] { return OnAir().size() >= 2; })) << ReadFile(Record);
  EXPECT_EQ(OnAir()[0].rfind("N0CALL-3>APRS,WIDE1-1:/", 0), 0u) << OnAir()[0];
  EXPECT_TRUE(Said("SKELVANE.INI names the station now", 0)) << ReadFile(Err);
  EXPECT_EQ(Service->Stop(SIGTERM), 0);
}

TEST_F(ServiceE2E, AStationThatAppearsTenSecondsAfterTheStartIsFound) {
  // COM1 names a link that does not exist yet, as an adapter not yet plugged in.
  const std::string link = Dir.Path() + "/station-by-id";
  StartService(link, "/nonexistent/com2");
  ASSERT_TRUE(Said("skelvaned: no weather station yet; looking for it every 3 s", 15000)) << ReadFile(Err);
  WaitFor(10000, [] { return false; });
  ASSERT_TRUE(Service->Running()) << ReadFile(Err);
  StartStation();
  std::filesystem::create_symlink(Station->Path(), link);
  ASSERT_TRUE(Said("skelvaned: found the weather station on COM1 (" + link + ")", 20000)) << ReadFile(Err);
  const std::string err = ReadFile(Err);
  // Said once each, however many times it looked.
  EXPECT_EQ(Count(err, "looking for it every 3 s"), 1u) << err;
  EXPECT_LE(Count(err, "There are no available COM ports"), 1u) << err;
  EXPECT_EQ(Service->Stop(SIGINT), 0);
}

TEST_F(ServiceE2E, SighupWithANewPortMappingSavesTheDayAndOpensThePortsAgain) {
  StartStation();
  StartService(Station->Path(), "/nonexistent/com2");
  ASSERT_TRUE(Said("skelvaned: found the weather station on COM1 (" + Station->Path() + ")", 20000)) << ReadFile(Err);
  // The station moves to another line, as an adapter swapped for another one.
  TSimulator moved(StationSimPath(), {"--log", Dir.Path() + "/moved.log"}, "/tmp");
  ASSERT_FALSE(moved.Path().empty());
  std::ofstream(Ports) << "COM1=" << moved.Path() << "\nCOM2=/nonexistent/com2\nCOM3=/nonexistent/com3\n"
                       << "COM4=/nonexistent/com4\n";
  ASSERT_EQ(kill(Service->Pid(), SIGHUP), 0);
  ASSERT_TRUE(Said("skelvaned: the port mapping changed; saving the day and opening the ports again", 10000))
      << ReadFile(Err);
  ASSERT_TRUE(Said("skelvaned: found the weather station on COM1 (" + moved.Path() + ")", 20000)) << ReadFile(Err);
  EXPECT_TRUE(WaitTaken(moved, Dir.Path() + "/moved.log", 3, 20000));
  // The same mapping again changes nothing.
  ASSERT_EQ(kill(Service->Pid(), SIGHUP), 0);
  ASSERT_TRUE(WaitFor(10000, [&] { return Count(ReadFile(Err), "SIGHUP: reading") == 2; })) << ReadFile(Err);
  EXPECT_EQ(Count(ReadFile(Err), "the port mapping changed"), 1u) << ReadFile(Err);
  EXPECT_EQ(Service->Stop(SIGTERM), 0);
  moved.Process().Stop(SIGTERM);
}

// The service manager's end of the notify socket: a datagram socket of the test's own.
struct TNotifySocket {
  std::string Path;
  int Fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  explicit TNotifySocket(std::string path) : Path(std::move(path)) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", Path.c_str());
    EXPECT_EQ(bind(Fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    timeval tv{0, 100 * 1000};
    setsockopt(Fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  ~TNotifySocket() { close(Fd); }
  // The messages that arrive within ms.
  std::vector<std::string> Collect(int ms) {
    std::vector<std::string> got;
    WaitFor(ms, [&] {
      char buf[512];
      const ssize_t n = recv(Fd, buf, sizeof buf, 0);
      if (n > 0) got.emplace_back(buf, static_cast<size_t>(n));
      return false;
    });
    return got;
  }
};

TEST_F(ServiceE2E, TheWatchdogIsFedFromTheLoopAndAStoppedLoopIsSeenAsHung) {
  TNotifySocket notify(Dir.Path() + "/notify.sock");
  StartStation();
  // A watchdog of 1 s: fed every half second while the loop runs.
  StartService(Station->Path(), "/nonexistent/com2",
               {{"NOTIFY_SOCKET", notify.Path}, {"WATCHDOG_USEC", "1000000"}});
  std::vector<std::string> got = notify.Collect(3000);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], "READY=1");
  EXPECT_GE(std::count(got.begin(), got.end(), "WATCHDOG=1"), 3);

  ASSERT_EQ(kill(Service->Pid(), SIGSTOP), 0);
  notify.Collect(300);  // what was sent before the stop
  got = notify.Collect(2000);
  EXPECT_TRUE(got.empty()) << got[0];  // hung, as the service manager would see it
  ASSERT_EQ(kill(Service->Pid(), SIGCONT), 0);
  got = notify.Collect(2000);
  EXPECT_GE(std::count(got.begin(), got.end(), "WATCHDOG=1"), 1);
  EXPECT_EQ(Service->Stop(SIGTERM), 0);
}

}  // namespace

namespace {

// The datagrams that came within ms, until one of them satisfies done.
std::vector<std::string> CollectUntil(TNotifySocket& notify, int ms, const std::function<bool(const std::string&)>& done) {
  std::vector<std::string> got;
  WaitFor(ms, [&] {
    char buf[512];
    const ssize_t n = recv(notify.Fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    got.emplace_back(buf, static_cast<size_t>(n));
    return done(got.back());
  });
  return got;
}

bool Has(const std::vector<std::string>& got, const std::string& what) {
  return std::find(got.begin(), got.end(), what) != got.end();
}

}  // namespace

TEST_F(ServiceE2E, WithNoStationThePageStaysUpAndEachStateIsToldOnce) {
  std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << "[Skelvane]\nHttpAddress=127.0.0.1:0\n";
  // COM1 is a line that sends nothing, until the station is plugged in behind its link.
  TTestPty silent;
  const std::string link = Dir.Path() + "/station-by-id";
  PointLink(link, silent.Path());
  StartService(link, "/nonexistent/com2");
  ASSERT_TRUE(Said("skelvaned: no weather station yet; looking for it every 3 s", 15000)) << ReadFile(Err);
  const uint16 port = PagePort(ReadFile(Err));
  ASSERT_NE(port, 0) << ReadFile(Err);
  // Ten seconds of searches that give up, two or three of them: the page answers all along.
  int asked = 0, answered = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    ++asked;
    if (GetStatus(port, "/metrics") == 200) ++answered;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_EQ(answered, asked);
  std::string err = ReadFile(Err);
  EXPECT_EQ(Count(err, "Web page at"), 1u) << err;
  EXPECT_EQ(Count(err, "no weather station yet"), 1u) << err;
  EXPECT_EQ(Count(err, "Wx station was not found!"), 1u) << err;

  StartStation();
  PointLink(link, Station->Path());
  ASSERT_TRUE(Said("skelvaned: found the weather station on COM1 (" + link + ")", 20000)) << ReadFile(Err);
  EXPECT_EQ(GetStatus(port, "/now.json"), 200);
  err = ReadFile(Err);
  EXPECT_EQ(Count(err, "Web page at"), 1u) << err;
  EXPECT_EQ(Service->Stop(SIGTERM), 0);
}

TEST_F(ServiceE2E, ATncSwitchedOnAfterTheStartIsFoundByASearchOfTheNextMinute) {
  std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << Profile;
  StartStation({"--interval-ms", "150", "--speed", "20"});
  // The TNC's adapter is not there at the start, as after a power cut the radio comes
  // up after the computer.
  const std::string link = Dir.Path() + "/tnc-by-id";
  StartService(Station->Path(), link);
  ASSERT_TRUE(Said("skelvaned: found the weather station on COM1", 20000)) << ReadFile(Err);
  ASSERT_TRUE(Said("skelvaned: no TNC yet; looking for it on the free COM ports every 60 s", 10000)) << ReadFile(Err);
  StartTnc();
  PointLink(link, Tnc->Path());
  ASSERT_TRUE(Said("skelvaned: found the TNC on COM2 (" + link + ")", 90000)) << ReadFile(Err);
  ASSERT_TRUE(WaitFor(60000, [&] { return !OnAir().empty(); })) << ReadFile(Record) << ReadFile(Err);
  EXPECT_EQ(Count(ReadFile(Err), "no TNC yet"), 1u) << ReadFile(Err);
  EXPECT_EQ(Service->Stop(SIGTERM), 0);
}

TEST_F(ServiceE2E, SighupTakesUpTheBeaconTextTheWebAddressAndTheTncKindAndSaysWhatItTook) {
  const std::string before =
      "[Skelvane]\nCallsign=N0CALL-3\nUnprotoPath=WIDE1-1\nLatitude=4903.50N\nLongitude=07201.75W\n"
      "PositInterval=0\nBeaconInterval=1\nPersonalBeacon=";
  std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << before << "Before\n";
  StartStation({"--interval-ms", "150", "--speed", "20"});
  StartTnc();
  StartService(Station->Path(), Tnc->Path());
  const auto beaconWith = [&](const std::string& text) {
    for (const auto& line : OnAir())
      if (line.ends_with("/Skelvane v0.1:" + text)) return true;
    return false;
  };
  ASSERT_TRUE(WaitFor(60000, [&] { return beaconWith("Before"); })) << ReadFile(Monitor) << ReadFile(Err);
  EXPECT_EQ(Count(ReadFile(Err), "Web page at"), 0u);

  std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary)
      << before << "After\nHttpAddress=127.0.0.1:0\n";
  ASSERT_EQ(kill(Service->Pid(), SIGHUP), 0);
  ASSERT_TRUE(Said("skelvaned: " + Dir.Path() + "/SKELVANE.INI: took PersonalBeacon=After, HttpAddress=127.0.0.1:0\n",
                   10000))
      << ReadFile(Err);
  ASSERT_TRUE(WaitFor(5000, [&] { return PagePort(ReadFile(Err)) != 0; })) << ReadFile(Err);
  EXPECT_EQ(GetStatus(PagePort(ReadFile(Err)), "/metrics"), 200);
  ASSERT_TRUE(WaitFor(30000, [&] { return beaconWith("After"); })) << ReadFile(Monitor);

  ASSERT_EQ(kill(Service->Pid(), SIGHUP), 0);
  ASSERT_TRUE(Said("SKELVANE.INI: nothing changed\n", 10000)) << ReadFile(Err);
  EXPECT_EQ(Count(ReadFile(Err), "Web page at"), 1u) << ReadFile(Err);

  // The TNC kind, taken up as the TNC kind dialog does: a KISS TNC over TCP where
  // nobody listens (port 1 of the loopback) is looked for, the page stays where it is.
  std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary)
      << before << "After\nHttpAddress=127.0.0.1:0\nTncMode=KISS\nKissPort=127.0.0.1:1\n";
  ASSERT_EQ(kill(Service->Pid(), SIGHUP), 0);
  ASSERT_TRUE(Said("SKELVANE.INI: took TncMode=KISS, KissPort=127.0.0.1:1\n", 10000)) << ReadFile(Err);
  EXPECT_TRUE(Said("127.0.0.1:1: the TNC is not there yet", 10000)) << ReadFile(Err);
  EXPECT_EQ(Count(ReadFile(Err), "Web page at"), 1u) << ReadFile(Err);
  EXPECT_EQ(Service->Stop(SIGTERM), 0);
}

// The service archives each finished slot, and at SIGHUP goes on in the file the
// profile names now.
TEST_F(ServiceE2E, ItArchivesEverySlotAndSighupTakesUpANewArchiveFile) {
  const std::string profile = "[Skelvane]\nCallsign=N0CALL-3\nUnprotoPath=WIDE1-1\nLatitude=4903.50N\n"
                              "Longitude=07201.75W\nArchiveFile=";
  std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << profile << "first.sdb\n";
  // A slot a second.
  StartStation({"--interval-ms", "100", "--speed", "300"});
  StartService(Station->Path(), "/nonexistent/com2");
  const auto rows = [&](const std::string& name) {
    std::string error;
    std::vector<TArchiveSlot> out;
    auto reader = OpenArchiveForReading(Dir.Path() + "/" + name, error);
    if (reader) reader->SlotsBetween({0, 0}, {9999, 365}, out, error);
    return out.size();
  };
  ASSERT_TRUE(WaitFor(30000, [&] { return rows("first.sdb") >= 2; })) << ReadFile(Err);
  std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << profile << "second.sdb\n";
  ASSERT_EQ(kill(Service->Pid(), SIGHUP), 0);
  ASSERT_TRUE(Said("SKELVANE.INI: took ArchiveFile=second.sdb\n", 10000)) << ReadFile(Err);
  const size_t kept = rows("first.sdb");
  ASSERT_TRUE(WaitFor(30000, [&] { return rows("second.sdb") >= 2; })) << ReadFile(Err);
  EXPECT_EQ(kept, rows("first.sdb"));
  EXPECT_EQ(Service->Stop(SIGTERM), 0);
  EXPECT_EQ(Count(ReadFile(Err), "without the archive"), 0u) << ReadFile(Err);
  EXPECT_EQ(Count(ReadFile(Err), "kept in memory"), 0u) << ReadFile(Err);
}

TEST_F(ServiceE2E, ASecondInstanceIsNeverReadyAndTheFirstTellsItsLinksItsLastRecordAndItsStop) {
  TNotifySocket first(Dir.Path() + "/first.sock"), second(Dir.Path() + "/second.sock");
  StartStation({"--interval-ms", "150", "--speed", "20"});
  StartService(Station->Path(), "/nonexistent/com2", {{"NOTIFY_SOCKET", first.Path}});
  std::vector<std::string> got = CollectUntil(first, 20000, [](const std::string& m) {
    return m.starts_with("STATUS=station COM1") && m.find("last record 20") != std::string::npos;
  });
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], "READY=1");
  EXPECT_TRUE(std::regex_match(got.back(), std::regex("STATUS=station COM1, looking for the TNC, last record "
                                                      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d \\(station clock\\)")))
      << got.back();
  // Told when it changes, not on every tick: the station's clock moves a minute every 3 s.
  got = first.Collect(4000);
  EXPECT_LE(std::count_if(got.begin(), got.end(), [](const std::string& m) { return m.starts_with("STATUS="); }), 3)
      << got.size();

  // The second in the same directory is refused by the lock, and was never ready.
  TChild refused({ServicePath(), "--ports", Ports}, {{"NOTIFY_SOCKET", second.Path}}, Dir.Path(), "",
                 Dir.Path() + "/second.err");
  EXPECT_EQ(refused.Wait(10000), 1) << ReadFile(Dir.Path() + "/second.err");
  EXPECT_FALSE(Has(second.Collect(500), "READY=1"));

  ASSERT_EQ(kill(Service->Pid(), SIGTERM), 0);
  got = CollectUntil(first, 5000, [](const std::string& m) { return m == "STOPPING=1"; });
  EXPECT_TRUE(Has(got, "STOPPING=1"));
  EXPECT_EQ(Service->Wait(10000), 0) << ReadFile(Err);
  Service.reset();
}
