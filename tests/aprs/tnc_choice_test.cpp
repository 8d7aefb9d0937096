// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/tnc_choice.h"

#include <gtest/gtest.h>

#include <fstream>

#include "aprs/aprs_config.h"
#include "tests/support/pty.h"

namespace {

// Each row writes a small profile, reads it back through ReadTncChoice and checks every part of
// the choice, along with whether anything was said on standard error. A bad port leaves KISS mode
// on but without a wire, and a bad speed falls back to 9600 and keeps the wire; both are told.
TEST(TncChoice, ReadFromTheProfile) {
  TScratchDir dir;
  struct {
    const char* Lines;
    TTncMode Mode;
    // None in command mode even when KissPort names a port, and then nothing is told. In KISS mode
    // None means the port was missing or refused.
    TKissWireKind Wire;
    // Counted from 0, so com3 is 2; -1 when the wire is not serial.
    int ComIndex;
    const char* Host;
    // 65535 is the highest port taken. 65536 is refused as a whole: the host stays empty too.
    int TcpPort;
    // 9600 when the key is absent or its value is refused. 4294976896 is 2^32 + 9600 and would
    // wrap to 9600 in 32 bits, so only the Told column shows that it was refused.
    uint32 Baud;
    bool Told;  // a line on standard error
  } cases[] = {
      {"", TTncMode::Command, TKissWireKind::None, -1, "", 0, 9600, false},
      {"TncMode=command\nKissPort=COM2\n", TTncMode::Command, TKissWireKind::None, -1, "", 0, 9600, false},
      {"TncMode=kiss\nKissPort=com3\n", TTncMode::Kiss, TKissWireKind::Serial, 2, "", 0, 9600, false},
      {"TncMode=KISS\nKissPort=COM1\nKissBaud=4800\n", TTncMode::Kiss, TKissWireKind::Serial, 0, "", 0, 4800, false},
      {"TncMode=Kiss\nKissPort=localhost:8001\n", TTncMode::Kiss, TKissWireKind::Tcp, -1, "localhost", 8001, 9600, false},
      {"TncMode=KISS\nKissPort=[::1]:65535\n", TTncMode::Kiss, TKissWireKind::Tcp, -1, "::1", 65535, 9600, false},
      {"TncMode=KISS\nKissPort=COM5\n", TTncMode::Kiss, TKissWireKind::None, -1, "", 0, 9600, true},
      {"TncMode=KISS\nKissPort=host:\n", TTncMode::Kiss, TKissWireKind::None, -1, "", 0, 9600, true},
      {"TncMode=KISS\nKissPort=host:65536\n", TTncMode::Kiss, TKissWireKind::None, -1, "", 0, 9600, true},
      {"TncMode=KISS\n", TTncMode::Kiss, TKissWireKind::None, -1, "", 0, 9600, true},
      // Every speed of the driver's table from 300 up; none other.
      {"TncMode=KISS\nKissPort=COM2\nKissBaud=115200\n", TTncMode::Kiss, TKissWireKind::Serial, 1, "", 0, 115200, false},
      {"TncMode=KISS\nKissPort=COM2\nKissBaud=921600\n", TTncMode::Kiss, TKissWireKind::Serial, 1, "", 0, 921600, false},
      {"TncMode=KISS\nKissPort=COM2\nKissBaud=300\n", TTncMode::Kiss, TKissWireKind::Serial, 1, "", 0, 300, false},
      {"TncMode=KISS\nKissPort=COM2\nKissBaud=1000\n", TTncMode::Kiss, TKissWireKind::Serial, 1, "", 0, 9600, true},
      {"TncMode=KISS\nKissPort=COM2\nKissBaud=200\n", TTncMode::Kiss, TKissWireKind::Serial, 1, "", 0, 9600, true},
      {"TncMode=KISS\nKissPort=COM2\nKissBaud=4294976896\n", TTncMode::Kiss, TKissWireKind::Serial, 1, "", 0, 9600, true},
      {"TncMode=KISS\nKissPort=COM2\nKissBaud=fast\n", TTncMode::Kiss, TKissWireKind::Serial, 1, "", 0, 9600, true},
  };
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the profile is complete before
    // it is read. Opening it truncates the previous row's text.
    std::ofstream(ProfileName, std::ios::binary) << "[Skelvane]\nCallsign=N0CALL\n" << c.Lines;
    testing::internal::CaptureStderr();
    const TTncChoice choice = ReadTncChoice(ProfilePathIn(""));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(choice.Mode, c.Mode) << c.Lines;
    EXPECT_EQ(choice.Wire, c.Wire) << c.Lines;
    EXPECT_EQ(choice.ComIndex, c.ComIndex) << c.Lines;
    EXPECT_EQ(choice.KissComIndex(), c.Wire == TKissWireKind::Serial ? c.ComIndex : -1) << c.Lines;
    EXPECT_EQ(choice.Host, c.Host) << c.Lines;
    EXPECT_EQ(choice.TcpPort, c.TcpPort) << c.Lines;
    EXPECT_EQ(choice.Baud, c.Baud) << c.Lines;
    // Only whether a message came is tested, not its wording.
    EXPECT_EQ(!err.empty(), c.Told) << c.Lines << err;
  }
}

}  // namespace
