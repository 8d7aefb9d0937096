#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "aprs/aprs_config.h"
#include "tests/support/pty.h"

namespace {

struct SetupSequence : ::testing::Test {
  TScratchDir Dir;  // no profile here
  TAprsConfig Config{nullptr};
};

TEST_F(SetupSequence, QueriesThenSetCommandsEndWithOneCrAndNoLf) {
  EXPECT_EQ(Config.Step, 1);
  EXPECT_STREQ(Config.NextSetupCommand(), "MYcall\r");
  EXPECT_EQ(Config.Step, 1);  // a query waits for its reply
  Config.Step = 2;
  EXPECT_STREQ(Config.NextSetupCommand(), "Unproto\r");
  Config.Step = 3;
  EXPECT_STREQ(Config.NextSetupCommand(), "BText\r");
  EXPECT_EQ(Config.Step, 3);

  std::strcpy(Config.Callsign, "N0CALL-3");
  std::strcpy(Config.UnprotoPath, "WIDE");
  Config.Step = 4;
  EXPECT_STREQ(Config.NextSetupCommand(), "MYcall N0CALL-3\r");
  EXPECT_EQ(Config.Step, 5);
  EXPECT_STREQ(Config.NextSetupCommand(), "Unproto APRS via WIDE\r");
  EXPECT_EQ(Config.Step, 0);
  EXPECT_EQ(Config.NextSetupCommand(), nullptr);

  Config.UnprotoPath[0] = 0;
  Config.Step = 5;
  EXPECT_STREQ(Config.NextSetupCommand(), "Unproto APRS\r");
  for (int16 step : {0, -1, 6, 100}) {
    Config.Step = step;
    EXPECT_EQ(Config.NextSetupCommand(), nullptr) << step;
    EXPECT_EQ(Config.Step, step);
  }
}

struct TReplyCase {
  int16 Step;
  std::string Line;
  bool Accepted;
  const char* Expect;  // the field the step fills (callsign, path, or "lat lon")
};

std::string Filled(const TAprsConfig& c, int16 step) {
  if (step == 1) return c.Callsign;
  if (step == 2) return c.UnprotoPath;
  return std::string(c.Latitude) + " " + c.Longitude;
}

TEST_F(SetupSequence, RepliesAreJudgedExactlyAndCaseSensitively) {
  const std::string report = "/151405/4903.50N/07201.75W_270/008/T045";
  const TReplyCase cases[] = {
      {1, "MYcall   N0CALL", true, "N0CALL"},
      {1, "cmd:MYcall N0CALL-7", true, "N0CALL-7"},
      {1, "MYcall", false, ""},           // the echo of the bare query
      {1, "cmd:MYcall", false, ""},
      {1, "MYcall   ", false, ""},        // blanks and nothing after them
      {1, "MYCALL N0CALL", false, ""},    // capitals
      {1, "mycall N0CALL", false, ""},
      {1, "MYcall ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, "ABCDEFGHIJKLMNO"},  // cut to 15
      {1, "Unproto APRS via WIDE", false, ""},  // another query's reply
      {2, "Unproto APRS via WIDE,RELAY", true, "WIDE,RELAY"},
      {2, "Unproto   APRS   via   WIDE2-2", true, "WIDE2-2"},
      {2, "Unproto CQ via WIDE", true, ""},
      {2, "Unproto APRS", true, ""},
      {2, "Unproto APRS via", true, ""},
      {2, "Unproto APRS via " + std::string(40, 'W'), true, nullptr},  // cut to 31, below
      {2, "UNPROTO APRS via WIDE", false, ""},
      {2, "Unproto", false, ""},
      {3, "BText " + report, true, "4903.50N 07201.75W"},
      {3, "BText /151405/4903.50N/07201.75W", true, "4903.50N 07201.75W"},  // exactly 26
      {3, "BText /151405/4903.50N/07201.75", true, "4000.00N 09000.00W"},   // 25 characters
      {3, "BText /151405/4903.50N/07201.75X_", true, "4903.50N 09000.00W"},
      {3, "BText /151405/4903.50X/07201.75W_", true, "4000.00N 07201.75W"},
      {3, "BText xxxxxxxx4903.50S#07201.75E", true, "4903.50S 07201.75E"},
      {3, "BText /151405/49O3.50N/07201.75W", true, "4000.00N 07201.75W"},  // a letter O
      {3, "BText hello", true, "4000.00N 09000.00W"},
      {3, "BTEXT /151405/4903.50N/07201.75W", false, ""},
      {0, "MYcall N0CALL", false, ""},
      {4, "MYcall N0CALL", false, ""},
  };
  for (const TReplyCase& c : cases) {
    TAprsConfig config(nullptr);
    config.Step = c.Step;
    SCOPED_TRACE(c.Line);
    const bool accepted = config.JudgeReply(c.Line.c_str());
    EXPECT_EQ(accepted, c.Accepted);
    if (!c.Accepted) {
      EXPECT_EQ(config.Step, c.Step);
      EXPECT_EQ(Filled(config, 1) + Filled(config, 2) + Filled(config, 3), " ");  // all still empty
      continue;
    }
    EXPECT_EQ(config.Step, c.Step == 3 ? 0 : c.Step + 1);
    if (c.Expect) {
      EXPECT_EQ(Filled(config, c.Step), c.Expect);
    } else {
      EXPECT_EQ(Filled(config, c.Step), std::string(31, 'W'));
    }
  }
}

TEST_F(SetupSequence, AnUnansweredQueryIsSkippedAsNotGiven) {
  std::strcpy(Config.Callsign, "OLD");
  Config.SkipQuery();
  EXPECT_EQ(Config.Step, 2);
  EXPECT_STREQ(Config.Callsign, "");
  std::strcpy(Config.UnprotoPath, "OLD");
  Config.SkipQuery();
  EXPECT_EQ(Config.Step, 3);
  EXPECT_STREQ(Config.UnprotoPath, "");
  Config.SkipQuery();
  EXPECT_EQ(Config.Step, 0);
  EXPECT_STREQ(Config.Latitude, "4000.00N");
  EXPECT_STREQ(Config.Longitude, "09000.00W");
  Config.Step = 4;
  Config.SkipQuery();  // set steps await no reply
  EXPECT_EQ(Config.Step, 4);
}

}  // namespace
