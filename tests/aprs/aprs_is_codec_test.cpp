// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/aprs_is_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the text side of APRS-IS in both directions. AprsIsLoginLine and AprsIsReportLine build
// outgoing lines ending in CR LF, and give an empty string for input they refuse. For incoming
// data, TAprsIsLineReader cuts the byte stream into lines without their ends, the form in which
// ParseServerLine is given them here. Only the reader keeps state between calls: the unfinished
// line and the count of dropped ones.
TEST(AprsIsCodec, LoginLine) {
  struct {
    const char* Login;
    int Passcode;
    const char* Line;
  } cases[] = {
      {"N0CALL", 12345, "user N0CALL pass 12345 vers Skelvane 0.1\r\n"},
      {"CW1234", -1, "user CW1234 pass -1 vers Skelvane 0.1\r\n"},
      {"N0CALL-13", -1, "user N0CALL-13 pass -1 vers Skelvane 0.1\r\n"},
      {"", 1, ""},
      {"N0 CALL", 1, ""},
      {"N0CALL\r\n#", 1, ""},
      {"N0CALL\x7f", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AprsIsLoginLine(c.Login, c.Passcode), c.Line) << c.Login;
  // Letters alone, so it is the length that is refused; the line is not cut short to fit.
  EXPECT_EQ(AprsIsLoginLine(std::string(600, 'A'), 1), "");
}

TEST(AprsIsCodec, ReportLine) {
  // Ends in CR. The expected line takes that CR off before adding CR LF, whereas a CR or LF inside
  // the field refuses the whole report.
  const std::string wx = "/151405z4000.00N/09000.00W_270/008g015t045r000p012P004h65b10130U2k\r";
  struct {
    std::string Login;
    // A std::string, not a char pointer, so that a row can carry a NUL byte: "a\0b" is built with
    // its length of 3.
    std::string Info;
    std::string Line;
  } cases[] = {
      {"N0CALL", wx, "N0CALL>APRS,TCPIP*:" + wx.substr(0, wx.size() - 1) + "\r\n"},
      {"CW1234", ">151405zSkelvane v0.1:Home", "CW1234>APRS,TCPIP*:>151405zSkelvane v0.1:Home\r\n"},
      {"N0CALL", "", ""},
      {"N0CALL", "\r", ""},
      {"N0CALL", "a\rb", ""},
      {"N0CALL", "a\nb", ""},
      {"N0CALL", std::string("a\0b", 3), ""},
      {"N0CALL", "caf\xc3\xa9", ""},
      {"N0 CALL", "x", ""},
      // 19 bytes of head, 491 of field and CR LF: 512, the most.
      {"N0CALL", std::string(491, 'x'), "N0CALL>APRS,TCPIP*:" + std::string(491, 'x') + "\r\n"},
      {"N0CALL", std::string(492, 'x'), ""},
  };
  for (const auto& c : cases) {
    const std::string line = AprsIsReportLine(c.Login, c.Info);
    EXPECT_EQ(line, c.Line) << c.Info;
    EXPECT_LE(line.size(), AprsIsLineMaxBytes);
  }
}

TEST(AprsIsCodec, ServerLines) {
  struct {
    const char* Line;
    // A "# logresp" line with an unknown answer, or none, counts as a Comment. A line without "#",
    // even an empty one, is a Packet.
    TServerLineKind Kind;
    const char* Login;
    // Unverified is also what other kinds of line leave here, so it means something only when Kind
    // is Logresp.
    TLoginAnswer Answer;
    // Control characters become "?", as with the ESC in "T2\x1b[31mX"; a missing server part
    // leaves it empty.
    const char* Server;
  } cases[] = {
      {"# aprsc 2.1.14-g5e22b37", TServerLineKind::Comment, "", TLoginAnswer::Unverified, ""},
      {"# 25 Dec 2026 23:59:40 GMT T2TEST 127.0.0.1:14580", TServerLineKind::Comment, "", TLoginAnswer::Unverified, ""},
      {"# logresp N0CALL verified, server T2TEST", TServerLineKind::Logresp, "N0CALL", TLoginAnswer::Verified, "T2TEST"},
      {"# logresp CW1234 unverified, server T2TEST", TServerLineKind::Logresp, "CW1234", TLoginAnswer::Unverified,
       "T2TEST"},
      {"# logresp N0CALL unverified, server T2\x1b[31mX", TServerLineKind::Logresp, "N0CALL",
       TLoginAnswer::Unverified, "T2?[31mX"},
      {"# logresp N0CALL verified", TServerLineKind::Logresp, "N0CALL", TLoginAnswer::Verified, ""},
      {"# logresp N0CALL maybe, server T2TEST", TServerLineKind::Comment, "", TLoginAnswer::Unverified, ""},
      {"# logresp", TServerLineKind::Comment, "", TLoginAnswer::Unverified, ""},
      {"N1XYZ>APRS,TCPIP*,qAC,T2TEST:>hello", TServerLineKind::Packet, "", TLoginAnswer::Unverified, ""},
      {"", TServerLineKind::Packet, "", TLoginAnswer::Unverified, ""},
  };
  for (const auto& c : cases) {
    TLogresp resp;
    EXPECT_EQ(ParseServerLine(c.Line, resp), c.Kind) << c.Line;
    EXPECT_EQ(resp.Login, c.Login) << c.Line;
    EXPECT_EQ(resp.Answer, c.Answer) << c.Line;
    EXPECT_EQ(resp.Server, c.Server) << c.Line;
  }
}

TEST(AprsIsCodec, LineReaderCutsAndBounds) {
  TAprsIsLineReader reader;
  std::vector<std::string> lines;
  const auto take = [&](std::string_view l) { lines.emplace_back(l); };
  // The middle line of 1,048,576 bytes must be dropped without harming its neighbours. CR LF and a
  // bare LF both end a line, and the empty line after "# two" is not handed on.
  const std::string flood = "# one\r\n" + std::string(1 << 20, 'z') + "\r\n# two\n\n# th";
  // In pieces, as the socket gives them.
  for (size_t at = 0; at < flood.size(); at += 700) reader.Feed(flood.data() + at, std::min<size_t>(700, flood.size() - at), take);
  // Completes the "# th" held since the last piece; a lone CR is enough to end the line.
  reader.Feed("ree\r", 4, take);
  EXPECT_EQ(lines, (std::vector<std::string>{"# one", "# two", "# three"}));
  // Counted once, though the long line came in some 1,500 pieces.
  EXPECT_EQ(reader.LinesDropped(), 1u);
  // The longest line kept: 510 bytes and its CR LF.
  lines.clear();
  const std::string longest = std::string(510, 'a') + "\r\n" + std::string(511, 'b') + "\r\n";
  reader.Feed(longest.data(), longest.size(), take);
  EXPECT_EQ(lines, (std::vector<std::string>{std::string(510, 'a')}));
  // The count runs on over the reader's life: the flood, then the 511 bytes of "b".
  EXPECT_EQ(reader.LinesDropped(), 2u);
}

}  // namespace
