// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/tnc_sim.h"

#include <gtest/gtest.h>

#include "tests/tools/lines.h"

namespace {

struct TStep {
  const char* Input;
  const char* Reply;  // exactly what the TNC sends back
};

// The program's discovery and read-back, as the TNC sees it.
TEST(TncMachine, AnswersTheSetupDialogue) {
  TTncMachine tnc;
  const TStep steps[] = {
      {"\x03", "\r\ncmd:"},
      {"ECHO\r", "ECHO\r\ncmd:"},
      {"MYcall\r", "MYcall\r\nMYcall N0CALL\r\ncmd:"},
      {"Unproto\r", "Unproto\r\nUnproto APRS via WIDE2-2\r\ncmd:"},
      {"BText\r", "BText\r\nBText /221213/4903.50N/07201.75W_Skelvane TNC simulator\r\ncmd:"},
      {"BEACON E 0\r", "BEACON E 0\r\nwas EVERY 0\r\ncmd:"},
      {"MYcall N0CALL-3\r", "MYcall N0CALL-3\r\nwas N0CALL\r\ncmd:"},
      {"Unproto APRS via WIDE,RELAY\r", "Unproto APRS via WIDE,RELAY\r\nwas APRS via WIDE2-2\r\ncmd:"},
      {"Unproto\r", "Unproto\r\nUnproto APRS via WIDE,RELAY\r\ncmd:"},
      {"my\r", "my\r\nMYcall N0CALL-3\r\ncmd:"},  // abbreviated, any case
      {"hello\r", "hello\r\n?What?\r\ncmd:"},
      {"\r", "\r\ncmd:"},
      {"CONV\r", "CONV\r\n"},
  };
  for (const TStep& s : steps) EXPECT_EQ(tnc.Feed(s.Input).ToHost, s.Reply) << s.Input;
  EXPECT_TRUE(tnc.Converse());

  // The program finds the prompt in the line the echo completes, and every answer on
  // a line of its own.
  TTncMachine fresh;
  std::string all = fresh.Feed("\x03").ToHost + fresh.Feed("ECHO\r").ToHost + fresh.Feed("MYcall\r").ToHost +
                    fresh.Feed("Unproto\r").ToHost;
  EXPECT_EQ(ChannelLines(all),
            (std::vector<std::string>{"", "cmd:ECHO", "cmd:MYcall", "MYcall N0CALL", "cmd:Unproto",
                                      "Unproto APRS via WIDE2-2"}));
}

TEST(TncMachine, ConverseSendsLinesUntilControlC) {
  TTncMachine tnc;
  tnc.Feed("MYcall N0CALL-3\rUnproto APRS via WIDE\rCONV\r");
  // Bytes arrive in any pieces; LF is no part of a frame; nothing is echoed.
  TTncOutput a = tnc.Feed("/151405/4000.00N/09000.00W_270/0");
  TTncOutput b = tnc.Feed("08/T045/R...p012b0013h65g015U2k\r\n/151405/Skelvane v0.1:\r");
  EXPECT_EQ(a.ToHost + b.ToHost, "");
  EXPECT_TRUE(a.OnAir.empty());
  EXPECT_EQ(b.OnAir, (std::vector<std::string>{
                         "N0CALL-3>APRS,WIDE:/151405/4000.00N/09000.00W_270/008/T045/R...p012b0013h65g015U2k",
                         "N0CALL-3>APRS,WIDE:/151405/Skelvane v0.1:"}));

  // Ctrl-C drops the frame being typed and brings the prompt back.
  TTncOutput c = tnc.Feed("half a fra\x03");
  EXPECT_TRUE(c.OnAir.empty());
  EXPECT_EQ(c.ToHost, "\r\ncmd:");
  EXPECT_FALSE(tnc.Converse());
  // Text meant for the air now meets the command interpreter.
  EXPECT_EQ(ChannelLines(tnc.Feed("/151410/Skelvane v0.1:\r").ToHost),
            (std::vector<std::string>{"/151410/Skelvane v0.1:", "?What?"}));

  TTncMachine noPath(TTncSettings{.Unproto = "APRS"});
  noPath.Feed("K\rx\r");
  EXPECT_EQ(noPath.MonitorLine("x"), "N0CALL>APRS:x");
}

TEST(TncMachine, CapitalsAndBadInput) {
  TTncMachine caps(TTncSettings{.Capitals = true});
  EXPECT_EQ(ChannelLines(caps.Feed("MYcall\rUnproto\r").ToHost),
            (std::vector<std::string>{"MYcall", "MYCALL N0CALL", "cmd:Unproto", "UNPROTO APRS VIA WIDE2-2"}));

  // A line that never ends: the echo stops at the line limit and memory stays bounded.
  TTncMachine tnc;
  std::string flood(100000, 'x');
  flood[500] = '\0';
  flood[501] = static_cast<char>(0xFF);
  TTncOutput out = tnc.Feed(flood);
  EXPECT_LE(out.ToHost.size(), 256u);
  EXPECT_EQ(ChannelLines(tnc.Feed("\r").ToHost), (std::vector<std::string>{"", "?What?"}));
  // Settings a TNC refuses leave the old ones in place.
  for (const char* bad : {"Unproto APRS via\r", "Unproto APRS via WIDE/2\r", "MYcall N0CALL/P\r", "MYcall A B\r"})
    EXPECT_EQ(ChannelLines(tnc.Feed(bad).ToHost).back(), "?bad parameter") << bad;
  EXPECT_EQ(tnc.Settings().Unproto, "APRS via WIDE2-2");
  EXPECT_EQ(tnc.Settings().MyCall, "N0CALL");
}

}  // namespace

// A reset from converse mode: the banner and the prompt, factory settings, and what
// follows is taken as commands.
TEST(TncMachine, ResetGivesTheBannerFactorySettingsAndCommandMode) {
  TTncMachine tnc;
  tnc.Feed("MYcall N0CALL-3\rCONV\r");
  ASSERT_TRUE(tnc.Converse());
  const TTncOutput out = tnc.Reset();
  EXPECT_EQ(out.ToHost, "\r\nSkelvane TNC simulator 1.0\r\ncmd:");
  EXPECT_FALSE(tnc.Converse());
  EXPECT_EQ(tnc.Settings().MyCall, "NOCALL");
  EXPECT_EQ(tnc.Settings().Unproto, "CQ");
  EXPECT_EQ(tnc.Settings().BText, "");
  EXPECT_EQ(tnc.Feed("/111001/report\r").ToHost, "/111001/report\r\n?What?\r\ncmd:");
  EXPECT_EQ(tnc.Feed("BText\r").ToHost, "BText\r\nBText \r\ncmd:");
  const TTncOutput conv = tnc.Feed("CONV\rhello\r");
  EXPECT_EQ(conv.OnAir, std::vector<std::string>{"NOCALL>CQ:hello"});
}

TEST(TncSim, AHeardFrameShowsItsHeaderOnALineOfItsOwn) {
  EXPECT_EQ(ChannelLines(HeardFrame("N0CALL-9>APRS,WIDE2-2:", "?What?")),
            (std::vector<std::string>{"", "N0CALL-9>APRS,WIDE2-2:", "?What?"}));
}

TEST(TncSim, FloodLinesStartALineOfTheirOwnAtTheirLength) {
  for (size_t length : {10u, 29u, 300u, 1500u}) {
    SCOPED_TRACE(length);
    const std::string line = FloodLine(42, length);
    ASSERT_EQ(line.size(), length + 2);
    EXPECT_EQ(line.rfind("\r\nN0CALL-9>APRS,WIDE2-2:000042 ", 0) == 0, length >= 29);
    EXPECT_EQ(line.find_first_of("\r\n", 2), std::string::npos);
    EXPECT_EQ(line.find("cmd:"), std::string::npos);
    EXPECT_EQ(line.find("?What?"), std::string::npos);
  }
  EXPECT_NE(FloodLine(1, 300), FloodLine(2, 300));
}
