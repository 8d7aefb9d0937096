// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/mqtt_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "aprs/aprs_config.h"
#include "platform/profile.h"
#include "tests/support/pty.h"

namespace {

// These tests check how the MQTT settings come out of the profile and how the password gets into
// it. Those that touch a file first make a TScratchDir and then write the profile under the
// relative name ProfileName, so the order matters. ReadMqttChoice is expected to take the settings
// as a whole: one refused value turns MQTT off and gives the default fields back, even where the
// broker itself was good.
TEST(MqttChoice, ReadFromTheProfile) {
  TScratchDir dir;
  struct {
    const char* Lines;
    bool On;
    const char* Host;
    int Port;
    const char* Topic;
    bool Tls;
    const char* CaFile;
    bool Discovery;
    const char* Prefix;
    bool Told;  // a line on standard error
  } cases[] = {
      {"Callsign=N0CALL\n", false, "", 1883, "", false, "", true, "homeassistant", false},
      {"Callsign=N0CALL\nMqttBroker=localhost\n", true, "localhost", 1883, "skelvane/N0CALL", false, "", true,
       "homeassistant", false},
      {"MqttBroker=broker.lan:8883\nMqttTls=on\nMqttDiscovery=off\n", true, "broker.lan", 8883, "skelvane/station",
       true, "", false, "homeassistant", false},
      {"MqttBroker=[::1]\nMqttTls=/etc/ca.pem\nMqttTopic=club/wx1\nMqttDiscoveryPrefix=ha\n", true, "::1", 1883,
       "club/wx1", true, "/etc/ca.pem", true, "ha", false},
      {"MqttBroker=[::1]:1884\n", true, "::1", 1884, "skelvane/station", false, "", true, "homeassistant", false},
      {"MqttBroker=::1\n", false, "", 1883, "", false, "", true, "homeassistant", true},
      {"MqttBroker=host:0\n", false, "", 1883, "", false, "", true, "homeassistant", true},
      {"MqttBroker=host\nMqttTopic=wx/#\n", false, "", 1883, "", false, "", true, "homeassistant", true},
      {"MqttBroker=host\nMqttTopic=wx/\n", false, "", 1883, "", false, "", true, "homeassistant", true},
      {"MqttBroker=host\nMqttTls=maybe\n", false, "", 1883, "", false, "", true, "homeassistant", true},
      {"MqttBroker=host\nMqttDiscovery=yes\n", false, "", 1883, "", false, "", true, "homeassistant", true},
      {"MqttBroker=host\nMqttDiscoveryPrefix=+\n", false, "", 1883, "", false, "", true, "homeassistant", true},
  };
  for (const auto& c : cases) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read. Opening it truncates, so no case sees the lines of the one before.
    std::ofstream(ProfileName, std::ios::binary) << "[Skelvane]\nMqttPassword=hunter2-secret\n" << c.Lines;
    testing::internal::CaptureStderr();
    const TMqttChoice choice = ReadMqttChoice(ProfilePathIn(""));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(choice.On, c.On) << c.Lines;
    EXPECT_EQ(choice.Host, c.Host) << c.Lines;
    EXPECT_EQ(choice.Port, c.Port) << c.Lines;
    EXPECT_EQ(choice.Topic, c.Topic) << c.Lines;
    EXPECT_EQ(choice.Tls, c.Tls) << c.Lines;
    EXPECT_EQ(choice.CaFile, c.CaFile) << c.Lines;
    EXPECT_EQ(choice.Discovery, c.Discovery) << c.Lines;
    EXPECT_EQ(choice.DiscoveryPrefix, c.Prefix) << c.Lines;
    EXPECT_EQ(!err.empty(), c.Told) << c.Lines << err;
    // The password stands in the profile of every case, so the refused ones show that the message
    // on standard error does not repeat it.
    EXPECT_EQ(err.find("hunter2"), std::string::npos) << err;
  }
}

// In MQTT a slash separates topic levels, and + and # are wildcards that a published topic may not
// hold. Each of them, and a blank, becomes an underscore, so "a/b+c#d e" stays one level below
// "skelvane".
TEST(MqttChoice, TheDefaultTopicHoldsNoWildcardOrLevel) {
  EXPECT_EQ(DefaultMqttTopic("N0CALL-9"), "skelvane/N0CALL-9");
  EXPECT_EQ(DefaultMqttTopic(""), "skelvane/station");
  EXPECT_EQ(DefaultMqttTopic("a/b+c#d e"), "skelvane/a_b_c_d_e");
}

TEST(MqttChoice, APasswordMakesTheProfileTheOwnersOnly) {
  TScratchDir dir;
  std::ofstream(ProfileName, std::ios::binary) << "[Skelvane]\nMqttBroker=localhost\nMqttUser=station\n";
  // The profile starts out readable by all, whatever the umask was, so the 0600 found below must
  // come from WriteMqttPassword.
  chmod(ProfileName, 0644);
  const mode_t mask = umask(022);
  ASSERT_TRUE(WriteMqttPassword(ProfilePathIn(""), "s3cret"));
  struct stat st {};
  ASSERT_EQ(stat(ProfileName, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  umask(mask);
  // Reading back shows that the broker and user written earlier outlive the password write.
  const TMqttChoice choice = ReadMqttChoice(ProfilePathIn(""));
  EXPECT_TRUE(choice.On);
  EXPECT_EQ(choice.User, "station");
  EXPECT_EQ(choice.Password, "s3cret");
}

}  // namespace
