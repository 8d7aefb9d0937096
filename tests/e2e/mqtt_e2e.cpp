// SPDX-License-Identifier: GPL-3.0-or-later
// Both programs with the station simulator publishing to a real Mosquitto broker that
// the test starts on a free loopback port with a configuration of its own (anonymous,
// with a password file, with TLS from a CA the test makes), and mosquitto_sub as the
// subscriber: Home Assistant's discovery configs field by field, the state against the
// records the station sent, the will on a sudden death, a broker restart; and a table
// of brokers that fail, in each of which the feed goes on and SIGTERM ends at once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/station_run.h"
#include "tests/support/files.h"
#include "tests/support/pty.h"

namespace {

constexpr int StopMs = 1000;  // SIGTERM ends the program within a second
constexpr const char Topic[] = "skelvane/N0CALL-5";
constexpr const char Prefix[] = "homeassistant";
constexpr const char Mosquitto[] = "/usr/sbin/mosquitto";
constexpr const char Sub[] = "/usr/bin/mosquitto_sub";
constexpr const char Pub[] = "/usr/bin/mosquitto_pub";
// The sensors the station has: every reading of the panel but the date and the time.
constexpr size_t SensorCount = 10;

std::string ServicePath() { return std::string(SKELVANE_BUILD_DIR) + "/skelvaned"; }

int Shell(const std::string& command) { return std::system(command.c_str()); }

int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close(fd);
    return 0;
  }
  close(fd);
  return ntohs(a.sin_port);
}

bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

// A listening socket that is never accepted: the kernel completes the handshake, and
// nothing ever answers or reads.
struct TSilentServer {
  int Fd = -1, Port = 0;
  TSilentServer() {
    Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(Fd, 8) == 0 &&
        getsockname(Fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      Port = ntohs(a.sin_port);
  }
  ~TSilentServer() { close(Fd); }
};

// A port whose queue of connections not yet accepted is full: the system drops the
// SYNs of one more, which waits as a connection through a filter that drops packets does.
struct TFullServer {
  TSilentServer Server;
  std::vector<int> Queued;
  TFullServer() {
    listen(Server.Fd, 0);
    for (int i = 0; i < 4; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<uint16_t>(Server.Port));
      (void)!connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
      Queued.push_back(fd);
    }
  }
  ~TFullServer() {
    for (int fd : Queued) close(fd);
  }
};

enum class TBrokerKind { Anonymous, Password, Tls };

// The broker's files: a CA and a certificate for the name localhost only (not for
// 127.0.0.1), a second CA that signed nothing of the broker's, and a password file.
struct TBrokerFiles {
  std::string Dir;
  explicit TBrokerFiles(const std::string& dir) : Dir(dir) {}
  std::string Ca() const { return Dir + "/ca.crt"; }
  std::string OtherCa() const { return Dir + "/other-ca.crt"; }
  void MakeCerts() const {
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    const std::string q = " >/dev/null 2>&1";
    ASSERT_EQ(Shell("cd " + Dir + " && openssl req -x509" + key + "-keyout ca.key -out ca.crt -days 2 -subj /CN=TestCA" + q), 0);
    ASSERT_EQ(Shell("cd " + Dir + " && openssl req -x509" + key + "-keyout other-ca.key -out other-ca.crt -days 2 -subj /CN=OtherCA" + q), 0);
    std::ofstream(Dir + "/san.ext") << "subjectAltName=DNS:localhost\n";
    ASSERT_EQ(Shell("cd " + Dir + " && openssl req" + key + "-keyout server.key -out server.csr -subj /CN=localhost" + q), 0);
    ASSERT_EQ(Shell("cd " + Dir + " && openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial "
                  "-out server.crt -days 2 -extfile san.ext" + q), 0);
  }
  void MakePasswords() const {
    ASSERT_EQ(Shell(std::string("/usr/bin/mosquitto_passwd -b -c ") + Dir + "/passwd station s3cret-pass >/dev/null 2>&1"), 0);
  }
};

// Debian's broker with a configuration of the test's own, on a free loopback port.
class TBroker {
public:
  TBroker(const std::string& dir, TBrokerKind kind) : Dir(dir), Port_(FreePort()) {
    std::ofstream conf(Conf());
    // As root the broker would change to its own user, who cannot read the test's files.
    conf << "user root\npersistence false\nlog_dest stderr\nlog_type all\nlistener " << Port_ << " 127.0.0.1\n";
    if (kind == TBrokerKind::Anonymous || kind == TBrokerKind::Tls) conf << "allow_anonymous true\n";
    if (kind == TBrokerKind::Password) conf << "allow_anonymous false\npassword_file " << dir << "/passwd\n";
    if (kind == TBrokerKind::Tls)
      conf << "cafile " << dir << "/ca.crt\ncertfile " << dir << "/server.crt\nkeyfile " << dir << "/server.key\n";
  }
  ~TBroker() { Stop(); }
  int Port() const { return Port_; }
  std::string Log() const { return ReadFile(Dir + "/broker.log"); }
  bool Start() {
    Child = std::make_unique<TChild>(std::vector<std::string>{Mosquitto, "-c", Conf()},
                                     std::map<std::string, std::string>{}, Dir, "", Dir + "/broker.log");
    return WaitFor(10000, [&] { return Accepts(Port_); });
  }
  void Stop() {
    if (Child) Child->Stop(SIGTERM);
    Child.reset();
  }
  TChild& Process() { return *Child; }

private:
  std::string Conf() const { return Dir + "/broker.conf"; }
  std::string Dir;
  int Port_;
  std::unique_ptr<TChild> Child;
};

// What the broker's subscriber saw, one message a line as "topic payload".
class TSubscriber {
public:
  TSubscriber(const std::string& file, int port) : File(file) {
    Child = std::make_unique<TChild>(
        std::vector<std::string>{Sub, "-h", "127.0.0.1", "-p", std::to_string(port), "-v", "-t", "#"},
        std::map<std::string, std::string>{}, "/tmp", file, file + ".err");
  }
  ~TSubscriber() { Child->Stop(SIGTERM); }
  // The payloads on a topic, in order.
  std::vector<std::string> On(const std::string& topic) const {
    std::vector<std::string> out;
    for (const std::string& line : Lines(ReadFile(File)))
      if (line.rfind(topic + " ", 0) == 0) out.push_back(line.substr(topic.size() + 1));
    return out;
  }
  // The discovery configs seen, by topic: the last of each.
  std::map<std::string, std::string> Configs() const {
    std::map<std::string, std::string> out;
    const std::string head = std::string(Prefix) + "/sensor/";
    for (const std::string& line : Lines(ReadFile(File))) {
      const size_t space = line.find(' ');
      if (line.rfind(head, 0) == 0 && space != std::string::npos) out[line.substr(0, space)] = line.substr(space + 1);
    }
    return out;
  }
  std::string Text() const { return ReadFile(File); }

private:
  std::string File;
  std::unique_ptr<TChild> Child;
};

// Every field of a JSON document, by its path, as the helper script flattens it; empty
// when it is no JSON.
std::map<std::string, std::string> Fields(const std::string& json, const std::string& dir) {
  const std::string in = dir + "/doc.json", out = dir + "/fields.txt";
  std::ofstream(in, std::ios::binary) << json;
  std::map<std::string, std::string> fields;
  if (Shell("/usr/bin/python3 " + std::string(SKELVANE_SOURCE_DIR) + "/tests/e2e/json_fields.py " + in + " > " + out) != 0)
    return fields;
  for (const std::string& line : Lines(ReadFile(out))) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) fields[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return fields;
}

enum class TProgram { Window, Service };
const char* Name(TProgram p) { return p == TProgram::Window ? "Window" : "Service"; }
void PrintTo(TProgram p, std::ostream* os) { *os << Name(p); }

std::string Profile(const std::string& keys) {
  return "[Skelvane]\nCallsign=N0CALL-5\nLatitude=4903.50N\nLongitude=07201.75W\n" + keys;
}

// One program with the station on a pseudo-terminal and no TNC, in a scratch directory.
struct TRun {
  TScratchDir Dir;
  std::unique_ptr<TXvfb> X;
  std::unique_ptr<TSimulator> Station;
  std::unique_ptr<TChild> Program;
  std::string StationLog = Dir.Path() + "/station.log";
  std::string Err = Dir.Path() + "/program.err";

  ~TRun() {
    if (Program) Program->Stop(SIGKILL);
    if (Station) Station->Process().Stop(SIGTERM);
  }
  void Start(TProgram kind, const std::string& profile) {
    std::ofstream(Dir.Path() + "/SKELVANE.INI", std::ios::binary) << profile;
    Station = std::make_unique<TSimulator>(StationSimPath(),
                                           std::vector<std::string>{"--log", StationLog, "--interval-ms", "500"}, "/tmp");
    ASSERT_FALSE(Station->Path().empty());
    if (kind == TProgram::Window) {
      X = std::make_unique<TXvfb>();
      ASSERT_TRUE(X->Ok());
      Program = std::make_unique<TChild>(std::vector<std::string>{ProgramPath()}, StationEnv(X->Display(), Station->Path()),
                                         Dir.Path(), "", Err);
    } else {
      const std::string ports = Dir.Path() + "/ports";
      std::ofstream(ports) << "COM1=" << Station->Path()
                           << "\nCOM2=/nonexistent/com2\nCOM3=/nonexistent/com3\nCOM4=/nonexistent/com4\n";
      Program = std::make_unique<TChild>(std::vector<std::string>{ServicePath(), "--ports", ports},
                                         std::map<std::string, std::string>{{"DISPLAY", ""}}, Dir.Path(), "", Err);
    }
  }
  std::string Said() const { return ReadFile(Err); }
  size_t Records() const { return Lines(ReadFile(StationLog)).size(); }
  void ExpectFeedKeepsEveryRecord() const {
    EXPECT_TRUE(WaitTaken(*Station, StationLog, Records() + 3, 15000)) << Records() << " records sent\n" << Said();
  }
  void ExpectEndsOnTerm() {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Program->Stop(SIGTERM, 5000), 0) << Said();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(StopMs));
    Program.reset();
  }
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct TSensorRow {
  const char* Object;
  const char* Reading;
  const char* DeviceClass;  // "" for none
  const char* StateClass;
  const char* Unit;
};
// The simulator's station: Fahrenheit, mph, mbar, inches.
const TSensorRow SensorRows[] = {
    {"ttempo", "TTempO", "temperature", "measurement", "°F"},
    {"ttempi", "TTempI", "temperature", "measurement", "°F"},
    {"thumo", "THumO", "humidity", "measurement", "%"},
    {"thumi", "THumI", "humidity", "measurement", "%"},
    {"tpres", "TPres", "atmospheric_pressure", "measurement", "mbar"},
    {"twinds", "TWindS", "wind_speed", "measurement", "mph"},
    {"tgusts", "TGustS", "wind_speed", "measurement", "mph"},
    {"twindd", "TWindD", "", "measurement", "°"},
    {"tgustd", "TGustD", "", "measurement", "°"},
    {"train", "TRain", "precipitation", "total_increasing", "in"},
};

void ExpectDiscoveryConfigs(const TSubscriber& sub, const std::string& dir) {
  const std::map<std::string, std::string> configs = sub.Configs();
  ASSERT_EQ(configs.size(), SensorCount) << sub.Text();
  const std::string node = "skelvane_N0CALL-5";
  for (const TSensorRow& row : SensorRows) {
    const std::string topic = std::string(Prefix) + "/sensor/" + node + "/" + row.Object + "/config";
    ASSERT_EQ(configs.count(topic), 1u) << topic << "\n" << sub.Text();
    std::map<std::string, std::string> f = Fields(configs.at(topic), dir);
    ASSERT_FALSE(f.empty()) << configs.at(topic);
    EXPECT_EQ(f["unique_id"], node + "_" + row.Object) << row.Object;
    EXPECT_EQ(f["state_topic"], std::string(Topic) + "/state") << row.Object;
    EXPECT_EQ(f["availability_topic"], std::string(Topic) + "/availability") << row.Object;
    EXPECT_EQ(f["value_template"], std::string("{{ value_json.readings.") + row.Reading + ".value }}") << row.Object;
    if (*row.DeviceClass)
      EXPECT_EQ(f["device_class"], row.DeviceClass) << row.Object;
    else
      EXPECT_EQ(f.count("device_class"), 0u) << row.Object;
    EXPECT_EQ(f["state_class"], row.StateClass) << row.Object;
    EXPECT_EQ(f["unit_of_measurement"], row.Unit) << row.Object;
    EXPECT_EQ(f["device.identifiers.0"], node) << row.Object;
    EXPECT_EQ(f["device.name"], "Skelvane N0CALL-5") << row.Object;
    EXPECT_EQ(f["device.sw_version"], "0.1") << row.Object;
    EXPECT_FALSE(f["name"].empty()) << row.Object;
  }
}

struct MqttE2E : ::testing::TestWithParam<TProgram> {};

// The state against the simulator's readings, the discovery configs, online, and the
// will when the program dies without a word.
TEST_P(MqttE2E, DiscoveryAndStateReachTheBrokerAndTheWillTellsASuddenDeath) {
  TRun run;
  TBroker broker(run.Dir.Path(), TBrokerKind::Anonymous);
  ASSERT_TRUE(broker.Start()) << broker.Log();
  TSubscriber sub(run.Dir.Path() + "/sub.txt", broker.Port());
  run.Start(GetParam(), Profile("MqttBroker=localhost:" + std::to_string(broker.Port()) + "\n"));
  const std::string state = std::string(Topic) + "/state", availability = std::string(Topic) + "/availability";
  ASSERT_TRUE(WaitFor(30000, [&] { return sub.Configs().size() == SensorCount && !sub.On(state).empty(); }))
      << sub.Text() << "\n" << run.Said();
  EXPECT_EQ(sub.On(availability), std::vector<std::string>{"online"}) << sub.Text();
  ExpectDiscoveryConfigs(sub, run.Dir.Path());

  // The last state published is the last record the station sent, taken by the program.
  ASSERT_TRUE(WaitTaken(*run.Station, run.StationLog, 8, 20000)) << run.Said();
  run.Station->Process().Stop(SIGTERM);
  const size_t states = sub.On(state).size();
  ASSERT_TRUE(WaitFor(25000, [&] { return sub.On(state).size() > states; })) << sub.Text();
  std::this_thread::sleep_for(std::chrono::seconds(11));  // one more, should a record have waited for it
  std::map<std::string, std::string> f = Fields(sub.On(state).back(), run.Dir.Path());
  ASSERT_FALSE(f.empty()) << sub.On(state).back();
  for (const auto& [name, text] : PanelTexts(Lines(ReadFile(run.StationLog))))
    EXPECT_EQ(f["readings." + name + ".text"], text) << name << " in " << sub.On(state).back();
  EXPECT_FALSE(f["readings.TTempO.value"].empty());
  EXPECT_EQ(f["readings.TTempO.unit"], "F");

  run.Program->Stop(SIGKILL);
  run.Program.reset();
  // The broker gives the will once it sees the connection gone.
  EXPECT_TRUE(WaitFor(10000, [&] { return sub.On(availability).size() == 2; })) << sub.Text();
  EXPECT_EQ(sub.On(availability).back(), "offline");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, MqttE2E, ::testing::Values(TProgram::Window, TProgram::Service),
                         [](const auto& info) { return std::string(Name(info.param)); });

// The broker stopped for a minute and started again (its retained messages lost with
// it): the program connects again, says online, publishes the discovery configs again,
// and the state goes on; Home Assistant's own restart brings the configs again too.
TEST(MqttRestartE2E, BrokerBackAfterAMinuteGetsOnlineDiscoveryAndState) {
  TRun run;
  TBroker broker(run.Dir.Path(), TBrokerKind::Anonymous);
  ASSERT_TRUE(broker.Start()) << broker.Log();
  run.Start(TProgram::Service, Profile("MqttBroker=127.0.0.1:" + std::to_string(broker.Port()) + "\n"));
  const std::string state = std::string(Topic) + "/state", availability = std::string(Topic) + "/availability";
  {
    TSubscriber sub(run.Dir.Path() + "/sub1.txt", broker.Port());
    ASSERT_TRUE(WaitFor(30000, [&] { return sub.Configs().size() == SensorCount && !sub.On(state).empty(); }))
        << sub.Text() << "\n" << run.Said();
  }
  broker.Stop();
  std::this_thread::sleep_for(std::chrono::seconds(60));
  ASSERT_TRUE(broker.Start()) << broker.Log();
  TSubscriber sub(run.Dir.Path() + "/sub2.txt", broker.Port());
  ASSERT_TRUE(WaitFor(90000, [&] { return sub.Configs().size() == SensorCount && sub.On(state).size() >= 2; }))
      << sub.Text() << "\n" << run.Said();
  EXPECT_EQ(sub.On(availability), std::vector<std::string>{"online"}) << sub.Text();
  ExpectDiscoveryConfigs(sub, run.Dir.Path());
  EXPECT_EQ(Count(run.Said(), "MQTT 127.0.0.1:" + std::to_string(broker.Port()) + ": connected"), 2u) << run.Said();

  const size_t configs = Lines(sub.Text()).size();
  ASSERT_EQ(Shell(std::string(Pub) + " -h 127.0.0.1 -p " + std::to_string(broker.Port()) + " -t " + Prefix +
                "/status -m online"), 0);
  EXPECT_TRUE(WaitFor(5000, [&] {
    size_t n = 0;
    for (const std::string& line : Lines(sub.Text())) n += line.rfind(std::string(Prefix) + "/sensor/", 0) == 0;
    return n >= 2 * SensorCount;
  })) << configs << "\n" << sub.Text();
  run.ExpectFeedKeepsEveryRecord();
  run.ExpectEndsOnTerm();
}

enum class TFault { Absent, NoConnection, WrongPassword, UnknownCa, AnotherName, NeverAnswers, StopsReading };

struct TFaultRow {
  const char* Name;
  TFault Fault;
  const char* Line;  // what the operator is told, once
};
void PrintTo(const TFaultRow& row, std::ostream* os) { *os << row.Name; }

const TFaultRow FaultRows[] = {
    {"Absent", TFault::Absent, "lost: Connection refused"},
    {"NoConnection", TFault::NoConnection, "lost: no connection within 15 seconds"},
    {"WrongPassword", TFault::WrongPassword, "lost: Connection Refused: not authorised.; connecting again in 60 seconds"},
    {"UnknownCa", TFault::UnknownCa, "lost: the TLS handshake failed"},
    // The right CA, but the broker reached by an address its certificate does not name.
    {"AnotherName", TFault::AnotherName, "lost: the TLS handshake failed"},
    {"NeverAnswers", TFault::NeverAnswers, "lost: the broker did not answer the login"},
    {"StopsReading", TFault::StopsReading, "connected; publishing under"},
};

struct MqttFaultE2E : ::testing::TestWithParam<TFaultRow> {};

// The feed keeps every record and SIGTERM ends the program within a second, whatever
// the broker does; the failure is told in one line, once.
TEST_P(MqttFaultE2E, FeedGoesOnAndTheFailureIsToldOnce) {
  const TFaultRow& row = GetParam();
  TRun run;
  TBrokerFiles files(run.Dir.Path());
  TSilentServer silent;
  TFullServer full;
  std::unique_ptr<TBroker> broker;
  std::string keys;
  switch (row.Fault) {
    case TFault::Absent: keys = "MqttBroker=127.0.0.1:" + std::to_string(FreePort()) + "\n"; break;
    case TFault::NeverAnswers: keys = "MqttBroker=127.0.0.1:" + std::to_string(silent.Port) + "\n"; break;
    case TFault::NoConnection: keys = "MqttBroker=127.0.0.1:" + std::to_string(full.Server.Port) + "\n"; break;
    case TFault::WrongPassword:
      ASSERT_NO_FATAL_FAILURE(files.MakePasswords());
      broker = std::make_unique<TBroker>(run.Dir.Path(), TBrokerKind::Password);
      keys = "MqttBroker=127.0.0.1:" + std::to_string(broker->Port()) + "\nMqttUser=station\nMqttPassword=wrong-pass\n";
      break;
    case TFault::UnknownCa:
      ASSERT_NO_FATAL_FAILURE(files.MakeCerts());
      broker = std::make_unique<TBroker>(run.Dir.Path(), TBrokerKind::Tls);
      keys = "MqttBroker=localhost:" + std::to_string(broker->Port()) + "\nMqttTls=" + files.OtherCa() + "\n";
      break;
    case TFault::AnotherName:
      ASSERT_NO_FATAL_FAILURE(files.MakeCerts());
      broker = std::make_unique<TBroker>(run.Dir.Path(), TBrokerKind::Tls);
      keys = "MqttBroker=127.0.0.1:" + std::to_string(broker->Port()) + "\nMqttTls=" + files.Ca() + "\n";
      break;
    case TFault::StopsReading:
      broker = std::make_unique<TBroker>(run.Dir.Path(), TBrokerKind::Anonymous);
      keys = "MqttBroker=127.0.0.1:" + std::to_string(broker->Port()) + "\n";
      break;
  }
  if (broker) {
    ASSERT_TRUE(broker->Start()) << broker->Log();
  }
  run.Start(TProgram::Service, Profile(keys));
  ASSERT_TRUE(WaitFor(30000, [&] { return run.Said().find(row.Line) != std::string::npos; })) << run.Said();
  if (row.Fault == TFault::StopsReading) {
    broker->Process().Stop(SIGSTOP, 0);
    std::this_thread::sleep_for(std::chrono::seconds(15));
  } else {
    std::this_thread::sleep_for(std::chrono::seconds(20));  // the back-off's first steps
  }
  run.ExpectFeedKeepsEveryRecord();
  run.ExpectEndsOnTerm();
  if (row.Fault == TFault::StopsReading) broker->Process().Stop(SIGCONT, 0);
  const std::string said = run.Said();
  EXPECT_EQ(Count(said, row.Line), 1u) << said;
  EXPECT_EQ(said.find("wrong-pass"), std::string::npos) << said;
  if (row.Fault == TFault::WrongPassword) {
    // Not asked again every second: once within the minute's back-off.
    EXPECT_LE(Count(broker->Log(), "not authorised"), 1u) << broker->Log();
  }
}

INSTANTIATE_TEST_SUITE_P(Brokers, MqttFaultE2E, ::testing::ValuesIn(FaultRows),
                         [](const auto& info) { return std::string(info.param.Name); });

// TLS with the broker's own CA: the address looked up is connected to, and the
// certificate is checked against the name.
TEST(MqttTlsE2E, TlsBrokerWithItsCaTakesTheStationByName) {
  TRun run;
  TBrokerFiles files(run.Dir.Path());
  ASSERT_NO_FATAL_FAILURE(files.MakeCerts());
  TBroker broker(run.Dir.Path(), TBrokerKind::Tls);
  ASSERT_TRUE(broker.Start()) << broker.Log();
  run.Start(TProgram::Service, Profile("MqttBroker=localhost:" + std::to_string(broker.Port()) + "\nMqttTls=" +
                                       files.Ca() + "\n"));
  EXPECT_TRUE(WaitFor(30000, [&] { return run.Said().find("connected; publishing under") != std::string::npos; }))
      << run.Said() << "\n" << broker.Log();
  EXPECT_NE(broker.Log().find("New client connected"), std::string::npos) << broker.Log();
  run.ExpectEndsOnTerm();
}

// A login the password file knows.
TEST(MqttPasswordE2E, TheRightPasswordConnectsAndIsNeverTold) {
  TRun run;
  TBrokerFiles files(run.Dir.Path());
  ASSERT_NO_FATAL_FAILURE(files.MakePasswords());
  TBroker broker(run.Dir.Path(), TBrokerKind::Password);
  ASSERT_TRUE(broker.Start()) << broker.Log();
  run.Start(TProgram::Service, Profile("MqttBroker=127.0.0.1:" + std::to_string(broker.Port()) +
                                       "\nMqttUser=station\nMqttPassword=s3cret-pass\n"));
  EXPECT_TRUE(WaitFor(30000, [&] { return run.Said().find("connected; publishing under") != std::string::npos; }))
      << run.Said() << "\n" << broker.Log();
  run.ExpectEndsOnTerm();
  EXPECT_EQ(run.Said().find("s3cret-pass"), std::string::npos) << run.Said();
}

}  // namespace

namespace {
// The service takes the keys up at SIGHUP: a broker named afterwards is reached.
TEST(MqttReloadE2E, SighupTakesUpABrokerNamedAfterTheStart) {
  TRun run;
  TBroker broker(run.Dir.Path(), TBrokerKind::Anonymous);
  ASSERT_TRUE(broker.Start()) << broker.Log();
  run.Start(TProgram::Service, Profile(""));
  ASSERT_TRUE(WaitFor(20000, [&] { return run.Said().find("found the weather station") != std::string::npos; }))
      << run.Said();
  std::ofstream(run.Dir.Path() + "/SKELVANE.INI", std::ios::app)
      << "MqttBroker=127.0.0.1:" << broker.Port() << "\nMqttTopic=club/wx7\n";
  kill(run.Program->Pid(), SIGHUP);
  EXPECT_TRUE(WaitFor(20000, [&] { return run.Said().find("connected; publishing under club/wx7") != std::string::npos; }))
      << run.Said();
  run.ExpectEndsOnTerm();
}
}  // namespace
