// SPDX-License-Identifier: GPL-3.0-or-later
// What the station publishes to an MQTT broker, read by a real JSON parser: the state
// holds /now.json's readings, name for name and value for value, and each discovery
// config names its sensor's class, unit and topics.
#include "web/mqtt_codec.h"

#include <gtest/gtest.h>

#include "tests/web/json_query.h"
#include "tests/weather/wx_fixture.h"
#include "web/station_json.h"
#include "web/station_view.h"

namespace {
// Checks the MQTT state and discovery payloads by handing them to Python through JsonQuery and
// comparing what json.dumps writes back, so the encoder's own spacing and escaping do not matter.
// Each test first calls FeedExample, which puts one station line into the Wx object of the WxTest
// fixture; the encoders then read that object. The state is held against NowJson over the same Wx,
// the configs against literal strings.
struct MqttCodecTest : WxTest {
  void FeedExample() {
    // Raw station units: 725 is 72.5F, day 10 counts from zero and so is January 11, and minute
    // 605 is 10:05.
    const TStationFields f{.Wind = RawWind(84), .Dir = 0, .TempO = 725, .Rain = 12, .Pres = 10132, .TempI = 680,
                           .HumO = 650, .HumI = 400, .Day = 10, .Minute = 605};
    ASSERT_EQ(Feed(StationLine(f)), TIngestResult::Taken);
  }
};
}  // namespace

TEST_F(MqttCodecTest, StateHoldsTheReadingsOfNowJson) {
  FeedExample();
  TStationView view;
  view.Wx = Wx.get();
  const std::string state = MqttStateJson(*Wx);
  // json.dumps keeps the member order of the parsed document, so this equality covers the order of
  // the readings too.
  EXPECT_EQ(JsonQuery(state, "d['readings']"), JsonQuery(NowJson(view), "d['readings']")) << state;
  EXPECT_EQ(JsonQuery(state, "d['readings']['TTempO']"),
            R"({"label": "O temp", "text": "72.5F", "value": 72.5, "unit": "F"})");
  EXPECT_EQ(JsonQuery(state, "d['lastRecord']"), JsonQuery(NowJson(view), "d['lastRecord']"));
}

TEST_F(MqttCodecTest, DiscoveryConfigsNameClassUnitAndTopics) {
  FeedExample();
  const std::vector<TMqttMessage> configs = MqttDiscoveryConfigs(*Wx, "ha", "skelvane/N0CALL", "0.1");
  ASSERT_EQ(configs.size(), 10u);
  struct {
    const char* Object;
    const char* Expected;  // device_class, state_class, unit, template, as Python writes them back
  } cases[] = {
      {"ttempo", R"(["temperature", "measurement", "\u00b0F", "{{ value_json.readings.TTempO.value }}"])"},
      {"thumi", R"(["humidity", "measurement", "%", "{{ value_json.readings.THumI.value }}"])"},
      {"tpres", R"(["atmospheric_pressure", "measurement", "mbar", "{{ value_json.readings.TPres.value }}"])"},
      {"twinds", R"(["wind_speed", "measurement", "mph", "{{ value_json.readings.TWindS.value }}"])"},
      {"train", R"(["precipitation", "total_increasing", "in", "{{ value_json.readings.TRain.value }}"])"},
      {"twindd", R"([null, "measurement", "\u00b0", "{{ value_json.readings.TWindD.value }}"])"},
  };
  for (const auto& c : cases) {
    // The slash of "skelvane/N0CALL" turns into an underscore here, as it would otherwise add a
    // level to the topic.
    const std::string topic = std::string("ha/sensor/skelvane_N0CALL/") + c.Object + "/config";
    const TMqttMessage* found = nullptr;
    for (const TMqttMessage& m : configs)
      if (m.Topic == topic) found = &m;
    ASSERT_NE(found, nullptr) << topic;
    // device_class goes through get because wind direction has none: the missing key becomes None
    // and is written as null, while the other three keys must exist.
    EXPECT_EQ(JsonQuery(found->Payload,
                        "[d.get('device_class'), d['state_class'], d['unit_of_measurement'], d['value_template']]"),
              c.Expected)
        << found->Payload;
    EXPECT_EQ(JsonQuery(found->Payload, "[d['unique_id'], d['state_topic'], d['availability_topic']]"),
              std::string(R"(["skelvane_N0CALL_)") + c.Object +
                  R"(", "skelvane/N0CALL/state", "skelvane/N0CALL/availability"])");
    EXPECT_EQ(JsonQuery(found->Payload, "d['device']"),
              R"({"identifiers": ["skelvane_N0CALL"], "name": "Skelvane N0CALL", "model": "Skelvane", "sw_version": "0.1"})");
  }
}
