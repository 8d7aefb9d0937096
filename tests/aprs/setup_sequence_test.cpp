// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "aprs/aprs_config.h"
#include "aprs/setup_sequence.h"
#include "tests/support/pty.h"

namespace {

using S = TSetupStep;

// The fixture drives a TSetupSequence by hand, with no TNC: the tests take its commands, feed it
// replies and look at the fields it fills in Config. Members are built in the order declared, so
// the scratch directory is in place before Config looks for a profile, and Config exists before
// Setup is bound to it.
struct SetupSequence : ::testing::Test {
  TScratchDir Dir;  // no profile here
  TAprsConfig Config{nullptr};
  TSetupSequence Setup{Config};
};

// Asking for a query's command leaves the step alone, and only a reply or a skip moves it on. A
// set command awaits no reply, so building it advances the step at once: SetCall, SetUnproto, then
// Idle, where NextCommand returns null.
TEST_F(SetupSequence, QueriesThenSetCommandsEndWithOneCrAndNoLf) {
  EXPECT_EQ(Setup.Step(), S::QueryCall);
  EXPECT_STREQ(Setup.NextCommand(), "MYcall\r");
  EXPECT_EQ(Setup.Step(), S::QueryCall);  // a query waits for its reply
  EXPECT_STREQ(TSetupSequence(Config, S::QueryUnproto).NextCommand(), "Unproto\r");
  TSetupSequence bText(Config, S::QueryBText);
  EXPECT_STREQ(bText.NextCommand(), "BText\r");
  EXPECT_EQ(bText.Step(), S::QueryBText);

  std::strcpy(Config.Callsign, "N0CALL-3");
  std::strcpy(Config.UnprotoPath, "WIDE");
  Setup.StartProgramming();
  EXPECT_EQ(Setup.Step(), S::SetCall);
  EXPECT_TRUE(Setup.Programming());
  EXPECT_STREQ(Setup.NextCommand(), "MYcall N0CALL-3\r");
  EXPECT_EQ(Setup.Step(), S::SetUnproto);
  EXPECT_STREQ(Setup.NextCommand(), "Unproto APRS via WIDE\r");
  EXPECT_EQ(Setup.Step(), S::Idle);
  EXPECT_EQ(Setup.NextCommand(), nullptr);
  EXPECT_FALSE(Setup.Programming());
  EXPECT_FALSE(Setup.Querying());
  Setup.StartReadBack();
  EXPECT_EQ(Setup.Step(), S::QueryCall);
  EXPECT_TRUE(Setup.Querying());

  // With an empty path the " via " must go too, or the command would end in a via that names no
  // digipeater.
  Config.UnprotoPath[0] = 0;
  EXPECT_STREQ(TSetupSequence(Config, S::SetUnproto).NextCommand(), "Unproto APRS\r");
  // Values outside the named steps build nothing and stay where they are.
  for (int16 step : {0, -1, 6, 100}) {
    TSetupSequence odd(Config, static_cast<S>(step));
    EXPECT_EQ(odd.NextCommand(), nullptr) << step;
    EXPECT_EQ(odd.Step(), static_cast<S>(step));
    EXPECT_FALSE(odd.Querying() || odd.Programming()) << step;
  }
}

// A null Expect marks the overlong path, whose expected text depends on UnprotoPathSize and is
// built in the loop.
struct TReplyCase {
  S Step;
  std::string Line;
  bool Accepted;
  const char* Expect;  // the field the step fills (callsign, path, or "lat lon")
};

// Any step other than the two named here gives the position, so a config with nothing filled
// yields a single blank.
std::string Filled(const TAprsConfig& c, S step) {
  if (step == S::QueryCall) return c.Callsign;
  if (step == S::QueryUnproto) return c.UnprotoPath;
  return std::string(c.Latitude) + " " + c.Longitude;
}

// Accepted means that the line answers the pending query, not that its content is usable: "Unproto
// CQ via WIDE" is accepted with an empty path, and "BText hello" with the default position. The
// position is taken by place: 8 characters, 8 of latitude, 1 separator and 9 of longitude make 26.
// One character short gives both defaults, while in a text of full length a bad half is replaced
// alone. The separators themselves are not checked, as the row with x and # shows.
TEST_F(SetupSequence, RepliesAreJudgedExactlyAndCaseSensitively) {
  const std::string report = "/151405/4903.50N/07201.75W_270/008/T045";
  const TReplyCase cases[] = {
      {S::QueryCall, "MYcall   N0CALL", true, "N0CALL"},
      {S::QueryCall, "cmd:MYcall N0CALL-7", true, "N0CALL-7"},
      {S::QueryCall, "MYcall", false, ""},           // the echo of the bare query
      {S::QueryCall, "cmd:MYcall", false, ""},
      {S::QueryCall, "MYcall   ", false, ""},        // blanks and nothing after them
      {S::QueryCall, "MYCALL N0CALL", false, ""},    // capitals
      {S::QueryCall, "mycall N0CALL", false, ""},
      {S::QueryCall, "MYcall ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, "ABCDEFGHIJKLMNO"},  // cut to 15
      {S::QueryCall, "Unproto APRS via WIDE", false, ""},  // another query's reply
      {S::QueryUnproto, "Unproto APRS via WIDE,RELAY", true, "WIDE,RELAY"},
      {S::QueryUnproto, "Unproto   APRS   via   WIDE2-2", true, "WIDE2-2"},
      {S::QueryUnproto, "Unproto CQ via WIDE", true, ""},
      {S::QueryUnproto, "Unproto APRS", true, ""},
      {S::QueryUnproto, "Unproto APRS via", true, ""},
      {S::QueryUnproto, "Unproto APRS via " + std::string(UnprotoPathSize + 9, 'W'), true, nullptr},  // cut, below
      {S::QueryUnproto, "UNPROTO APRS via WIDE", false, ""},
      {S::QueryUnproto, "Unproto", false, ""},
      {S::QueryBText, "BText " + report, true, "4903.50N 07201.75W"},
      {S::QueryBText, "BText /151405/4903.50N/07201.75W", true, "4903.50N 07201.75W"},  // exactly 26
      {S::QueryBText, "BText /151405/4903.50N/07201.75", true, "4000.00N 09000.00W"},   // 25 characters
      {S::QueryBText, "BText /151405/4903.50N/07201.75X_", true, "4903.50N 09000.00W"},
      {S::QueryBText, "BText /151405/4903.50X/07201.75W_", true, "4000.00N 07201.75W"},
      {S::QueryBText, "BText xxxxxxxx4903.50S#07201.75E", true, "4903.50S 07201.75E"},
      {S::QueryBText, "BText /151405/49O3.50N/07201.75W", true, "4000.00N 07201.75W"},  // a letter O
      {S::QueryBText, "BText hello", true, "4000.00N 09000.00W"},
      {S::QueryBText, "BTEXT /151405/4903.50N/07201.75W", false, ""},
      {S::Idle, "MYcall N0CALL", false, ""},
      {S::SetCall, "MYcall N0CALL", false, ""},
  };
  for (const TReplyCase& c : cases) {
    // Each case gets its own config, so a field filled by one reply cannot pass for the result of
    // the next.
    TAprsConfig config(nullptr);
    TSetupSequence setup(config, c.Step);
    SCOPED_TRACE(c.Line);
    const bool accepted = setup.JudgeReply(c.Line.c_str());
    EXPECT_EQ(accepted, c.Accepted);
    if (!c.Accepted) {
      EXPECT_EQ(setup.Step(), c.Step);
      EXPECT_EQ(Filled(config, S::QueryCall) + Filled(config, S::QueryUnproto) + Filled(config, S::QueryBText),
                " ");  // all still empty
      continue;
    }
    // An accepted reply moves on in the fixed order call, path, beacon text, and then Idle.
    const S next = c.Step == S::QueryCall ? S::QueryUnproto : c.Step == S::QueryUnproto ? S::QueryBText : S::Idle;
    EXPECT_EQ(setup.Step(), next);
    if (c.Expect) {
      EXPECT_EQ(Filled(config, c.Step), c.Expect);
    } else {
      // The field keeps one character less than its size, which leaves room for the terminating
      // null.
      EXPECT_EQ(Filled(config, c.Step), std::string(UnprotoPathSize - 1, 'W'));
    }
  }
}

// Skipping clears the old callsign or path, so a stale "OLD" is not taken for what the TNC holds.
// The position gets the same default as an unreadable beacon text.
TEST_F(SetupSequence, AnUnansweredQueryIsSkippedAsNotGiven) {
  std::strcpy(Config.Callsign, "OLD");
  Setup.SkipQuery();
  EXPECT_EQ(Setup.Step(), S::QueryUnproto);
  EXPECT_STREQ(Config.Callsign, "");
  std::strcpy(Config.UnprotoPath, "OLD");
  Setup.SkipQuery();
  EXPECT_EQ(Setup.Step(), S::QueryBText);
  EXPECT_STREQ(Config.UnprotoPath, "");
  Setup.SkipQuery();
  EXPECT_EQ(Setup.Step(), S::Idle);
  EXPECT_STREQ(Config.Latitude, "4000.00N");
  EXPECT_STREQ(Config.Longitude, "09000.00W");
  Setup.StartProgramming();
  Setup.SkipQuery();  // set steps await no reply
  EXPECT_EQ(Setup.Step(), S::SetCall);
}

// The wait for a reply runs out at the timeout, and starts afresh with each query.
TEST_F(SetupSequence, TheWaitForAReplyIsCountedPerQuery) {
  // Each call counts one tick, so the calls up to ReplyTimeoutTicks - 1 are false and the next one
  // is true.
  for (int16 tick = 1; tick < ReplyTimeoutTicks; ++tick) EXPECT_FALSE(Setup.WaitedTooLong()) << tick;
  // The count stands one short of the timeout here. If the accepted reply did not clear it, the
  // first call of the next loop would already be true.
  EXPECT_TRUE(Setup.JudgeReply("MYcall N0CALL"));
  for (int16 tick = 1; tick < ReplyTimeoutTicks; ++tick) EXPECT_FALSE(Setup.WaitedTooLong()) << tick;
  EXPECT_TRUE(Setup.WaitedTooLong());
  Setup.SkipQuery();
  EXPECT_FALSE(Setup.WaitedTooLong());
  // One tick has been counted since the skip. Without a fresh start here, the last call of the
  // loop would reach the timeout.
  Setup.StartReadBack();
  for (int16 tick = 1; tick < ReplyTimeoutTicks; ++tick) EXPECT_FALSE(Setup.WaitedTooLong()) << tick;
  EXPECT_TRUE(Setup.WaitedTooLong());
}

}  // namespace
