// SPDX-License-Identifier: GPL-3.0-or-later
// TCommPort over real pseudo-terminals: construction, line assembly, errors,
// writing and notifications.
#include "serial/comm_port.h"

#include <termios.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "tests/serial/serial_test_util.h"
#include "tools/sim/station_sim.h"

namespace {

using namespace std::string_literals;

using CommPort = SerialTest;

std::vector<std::string> Texts() {
  std::vector<std::string> out;
  for (const auto& b : headless::MessageBoxes()) out.push_back(b.Text);
  return out;
}

// Reads lines until ReadLine says none is left (or a generous bound).
std::vector<std::string> ReadAll(TCommPort& port) {
  std::vector<std::string> lines;
  for (int i = 0; i < 50 && port.ReadLine() == 1; ++i) lines.emplace_back(port.GetLine());
  return lines;
}

TEST_F(CommPort, OpensAtTheGivenSpeedEightNoneOne) {
  // The station and the search's speeds, and a KISS TNC's faster ones.
  const struct {
    uint32 Speed;
    speed_t Code;
  } speeds[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
                {19200, B19200},   {115200, B115200}, {230400, B230400}, {921600, B921600}};
  for (const auto& [speed, code] : speeds) {
    SCOPED_TRACE(speed);
    TTestPty pty;
    MapComPort(2, pty.Path());
    TNotifyWindow w;
    TCommPort port(1024, 2, speed, &w, &w.Boxes);
    EXPECT_TRUE(headless::MessageBoxes().empty());
    EXPECT_EQ(port.DeviceId, 1);
    EXPECT_EQ(port.BufferSize, 1024);
    EXPECT_EQ(port.Dcb.BaudRate, speed);
    termios t{};
    ASSERT_EQ(tcgetattr(pty.MasterFd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), code);
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
  }
}

TEST_F(CommPort, ConstructionFailuresAreReportedToTheOwner) {
  struct Case {
    uint16 Buffer, Port, Speed;
    const char* Message;  // null: nothing shown
    bool DeviceOpen;
  };
  const Case cases[] = {
      {0, 1, 2400, nullptr, false},
      {1024, 0, 2400, nullptr, false},
      {1024, 10, 2400, nullptr, false},
      {1024, 2, 2400, "Problem opening COM device.", false},  // COM2 maps to nothing
      {1024, 1, 0, "Problem attaching to COM device.", true},
      {1024, 1, 12345, "Problem resetting COM device.", true},
  };
  TTestPty pty;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Buffer << " " << c.Port << " " << c.Speed);
    headless::Reset();
    MapComPort(1, pty.Path());
    TNotifyWindow w;
    {
      TCommPort port(c.Buffer, c.Port, c.Speed, &w, &w.Boxes);
      auto& boxes = headless::MessageBoxes();
      if (c.Message) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, c.Message);
        EXPECT_EQ(boxes[0].Caption, "Communications Error");
        EXPECT_EQ(boxes[0].Flags, MB_OK);
        EXPECT_EQ(boxes[0].Owner, w.Handle);
      } else {
        EXPECT_TRUE(boxes.empty());
      }
      EXPECT_EQ(port.BufferSize, 0);
      EXPECT_EQ(port.DeviceId >= 0, c.DeviceOpen);
      // An incomplete channel stays open (or closed) and yields nothing.
      EXPECT_EQ(OpenComm("COM1", CommQueueBytes, CommQueueBytes) < 0, c.DeviceOpen && c.Port == 1);
      if (!c.DeviceOpen) CloseComm(0);
      pty.Send("line\r");
      EXPECT_EQ(port.ReadLine(), 0);
      EXPECT_STREQ(port.GetLine(), "");
    }
    // The destructor closed what it had opened.
    int16 id = OpenComm("COM1", CommQueueBytes, CommQueueBytes);
    EXPECT_EQ(id, 0);
    CloseComm(id);
  }
}

TEST_F(CommPort, AssemblesLinesAtCarriageReturns) {
  struct Case {
    const char* Name;
    std::vector<std::string> Chunks;               // delivered one after the other
    std::vector<std::vector<std::string>> Lines;  // the lines after each chunk
  };
  const Case cases[] = {
      {"two lines at once", {"abc\r\ndef\r"}, {{"abc", "def"}}},
      {"LF dropped inside", {"ab\nc\r"}, {{"abc"}}},
      {"CR last, LF later", {"abc\r", "\ndef\r"}, {{"abc"}, {"def"}}},
      {"CR alone", {"\r"}, {{""}}},
      {"empty line between", {"a\r\r\nb\r"}, {{"a", "", "b"}}},
      {"no CR stays", {"abc", "def", "\r"}, {{}, {}, {"abcdef"}}},
      {"LF CR", {"\n\r\n"}, {{""}}},
      // A TNC set to pad its line ends with a NUL: the NUL would hide the prompt.
      {"NUL after the prompt", {"cmd:\0\r"s}, {{"cmd:"}}},
      {"NUL after a line end", {"abc\r\0cmd:\r\0"s}, {{"abc", "cmd:"}}},
      {"NUL in a later read", {"cmd:\r\n"s, "\0\0cmd:\r"s}, {{"cmd:"}, {"cmd:"}}},
      {"NUL inside", {"c\0m\nd:\r"s}, {{"cmd:"}}},
      {"a station record", {"\0"s + FormatRecord(SampleAt(355, 900, 1)) + "\r\0\n"s},
       {{FormatRecord(SampleAt(355, 900, 1))}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestPty pty;
    MapComPort(1, pty.Path());
    TNotifyWindow w;
    TCommPort port(1024, 1, 2400, &w, &w.Boxes);
    ASSERT_EQ(port.BufferSize, 1024);
    for (size_t i = 0; i < c.Chunks.size(); ++i) {
      Deliver(pty, c.Chunks[i]);
      EXPECT_EQ(ReadAll(port), c.Lines[i]) << "after chunk " << i;
    }
    EXPECT_EQ(port.RxCount, 0);
    EXPECT_TRUE(headless::MessageBoxes().empty());
  }
}

TEST_F(CommPort, HeldTextWithoutCarriageReturnOverflowsTheBuffer) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  TNotifyWindow w;
  TCommPort port(1024, 1, 2400, &w, &w.Boxes);

  // The longest line that fits: 1022 characters and its terminator.
  Deliver(pty, std::string(1022, 'x'));
  EXPECT_EQ(port.ReadLine(), 0);
  EXPECT_EQ(port.RxCount, 1022);
  Deliver(pty, "\r");
  ASSERT_EQ(port.ReadLine(), 1);
  EXPECT_EQ(std::string(port.GetLine()), std::string(1022, 'x'));

  Deliver(pty, std::string(1023, 'y'));
  EXPECT_EQ(port.ReadLine(), 0);
  EXPECT_EQ(port.RxCount, 1023);
  EXPECT_TRUE(headless::MessageBoxes().empty());
  EXPECT_EQ(port.ReadLine(), 0);
  EXPECT_EQ(port.RxCount, 0);
  headless::Pump(0);  // the box is shown from the loop, not inside ReadLine
  ASSERT_EQ(Texts(), std::vector<std::string>{"COM buffer overflow."});
  EXPECT_EQ(headless::MessageBoxes()[0].Caption, "Communications Error");

  // The rest of the overlong line is lost with it, even when it looks like a record.
  const std::string record = "!!00AA00C0" + std::string(32, '0');
  Deliver(pty, record + "\rok\r");
  EXPECT_EQ(ReadAll(port), std::vector<std::string>{"ok"});
}

// The driver's queue overflowed behind a partial line: the lines before the gap are
// whole and taken, the line the gap cut is lost, and the bytes after the gap start a new
// line, so no head is glued to another line's tail.
// The LF of a CR LF that came apart waits in front of the next line; it takes no room,
// so the longest line that fits still fits.
TEST_F(CommPort, LineFeedAfterALineEndTakesNoRoom) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  TNotifyWindow w;
  TCommPort port(1024, 1, 2400, &w, &w.Boxes);
  Deliver(pty, "a\r");
  ASSERT_EQ(ReadAll(port), std::vector<std::string>{"a"});
  Deliver(pty, "\n" + std::string(1022, 'x'));
  EXPECT_EQ(port.ReadLine(), 0);
  Deliver(pty, "\r");
  ASSERT_EQ(port.ReadLine(), 1);
  EXPECT_EQ(std::string(port.GetLine()), std::string(1022, 'x'));
  headless::Pump(0);
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(CommPort, ReceiveQueueOverflowLosesOnlyTheCutLine) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  TNotifyWindow w;
  TCommPort port(1024, 1, 2400, &w, &w.Boxes);
  auto record = [](int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "!!00AA00C0%028d%04X", i, i % 1440);
    return std::string(buf);
  };
  Deliver(pty, "keep\r" + record(0).substr(0, 10));
  ASSERT_EQ(ReadAll(port), std::vector<std::string>{"keep"});
  ASSERT_EQ(port.RxCount, 10);
  // The rest of record 0, then records 1..200: 33 + 200 * 43 bytes, more than the
  // driver's 8192; record 190 is cut after 32 of its bytes.
  std::string flood = record(0).substr(10) + "\r";
  for (int i = 1; i <= 200; ++i) flood += record(i) + "\r";
  Deliver(pty, flood);

  std::vector<std::string> lines;
  auto readAll = [&] {
    for (int idle = 0; idle < 5;) {
      if (port.ReadLine() == 1) {
        lines.emplace_back(port.GetLine());
        idle = 0;
      } else {
        ++idle;
      }
    }
  };
  // The station goes on once the reader has made room.
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(port.ReadLine(), 1) << i;
    lines.emplace_back(port.GetLine());
  }
  Deliver(pty, record(500) + "\r" + record(501) + "\r");
  readAll();
  std::vector<std::string> expected;
  for (int i = 0; i < 190; ++i) expected.push_back(record(i));
  expected.push_back(record(500));
  expected.push_back(record(501));
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
  headless::Pump(0);
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(CommPort, HangupIsReportedOnceThenQuiet) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  TNotifyWindow w;
  TCommPort port(1024, 1, 2400, &w, &w.Boxes);
  ASSERT_EQ(port.EnableNotification(42, -1), 1);
  Deliver(pty, "partial");
  EXPECT_EQ(port.ReadLine(), 0);

  pty.Hangup();
  for (int i = 0; i < 5; ++i) {
    headless::Pump(10);
    EXPECT_EQ(port.ReadLine(), 0);
  }
  ASSERT_EQ(Texts(), std::vector<std::string>{"Problem reading COM device."});
  EXPECT_EQ(headless::MessageBoxes()[0].Owner, w.Handle);
  EXPECT_EQ(port.RxCount, 0);
  EXPECT_EQ(w.Calls.size(), 1u);  // the one notice of the hangup
  EXPECT_LT(port.WriteString("ECHO\r"), 0);
}

// A lost line lets its device go at once (an adapter whose old device is still held
// comes back under another name) and is reopened at its speed once it is there again.
TEST_F(CommPort, LostLineIsLetGoAndReopenedWhenItIsBack) {
  auto openFds = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
  // COM1 is a link of the test's own: a pty number freed by the hangup may be taken at
  // once by a test running beside this one, so the device's own path may not stay gone.
  TScratchDir dir;
  const std::string link = dir.Path() + "/com1";
  auto pty = std::make_unique<TTestPty>();
  std::filesystem::create_symlink(pty->Path(), link);
  MapComPort(1, link);
  TNotifyWindow w;
  TCommPort port(1024, 1, 4800, &w, &w.Boxes);
  ASSERT_EQ(port.EnableNotification(42, -1), 1);
  EXPECT_EQ(port.Reopen(), 0);  // not lost: nothing to do
  const auto fdsOpen = openFds();
  Deliver(*pty, "cut short");
  EXPECT_EQ(port.ReadLine(), 0);
  pty->Hangup();
  pty->ReleaseSlave();
  headless::Pump(10);
  EXPECT_EQ(port.ReadLine(), 0);
  EXPECT_TRUE(port.Lost);
  EXPECT_EQ(openFds(), fdsOpen - 3);  // the program's device and both test descriptors
  std::filesystem::remove(link);      // the adapter's by-id link goes with it
  EXPECT_EQ(port.Reopen(), 0);        // its path is gone
  EXPECT_TRUE(port.Lost);

  pty = std::make_unique<TTestPty>();
  std::filesystem::create_symlink(pty->Path(), link);
  ASSERT_EQ(port.Reopen(), 1);
  EXPECT_FALSE(port.Lost);
  EXPECT_EQ(pty->Speed(), 4800);
  Deliver(*pty, "whole\r");
  ASSERT_EQ(port.ReadLine(), 1);
  EXPECT_STREQ(port.GetLine(), "whole");  // nothing of the line cut short
  EXPECT_EQ(port.WriteString("ECHO\r"), 5);
  EXPECT_EQ(pty->Receive(), "ECHO\r");
  EXPECT_EQ(Texts(), std::vector<std::string>{"Problem reading COM device."});
}

TEST_F(CommPort, TransmitCharGoesAheadOfQueuedOutput) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  TNotifyWindow w;
  TCommPort port(1024, 1, 9600, &w, &w.Boxes);

  // The device does not read: fill the kernel, then the driver's own queue.
  std::string sent;
  TComStat st;
  for (int i = 0; i < 200; ++i) {
    std::string chunk;
    for (size_t k = 0; k < 4096; ++k) chunk += static_cast<char>('a' + (sent.size() + k) % 26);
    int n = port.WriteString(chunk.c_str());
    ASSERT_GE(n, 0);
    sent += chunk.substr(0, static_cast<size_t>(n));
    GetCommError(port.DeviceId, &st);
    if (st.OutQueue >= 4096) break;
  }
  ASSERT_GE(st.OutQueue, 4096);
  EXPECT_LE(st.OutQueue, CommQueueBytes);
  size_t alreadyOut = sent.size() - st.OutQueue;

  EXPECT_EQ(port.TransmitChar('!'), 0);

  std::string got;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (got.size() < sent.size() + 1 && std::chrono::steady_clock::now() < deadline) {
    headless::Pump(5);
    got += pty.Receive(5);
  }
  ASSERT_EQ(got.size(), sent.size() + 1);
  EXPECT_EQ(got.find('!'), alreadyOut);
  got.erase(alreadyOut, 1);
  EXPECT_TRUE(got == sent);
}

TEST_F(CommPort, WriteStringSendsTextUnchanged) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  TNotifyWindow w;
  TCommPort port(1024, 1, 2400, &w, &w.Boxes);
  EXPECT_EQ(port.WriteString(""), 0);
  EXPECT_EQ(port.WriteString(nullptr), 0);
  EXPECT_EQ(pty.Receive(50), "");
  EXPECT_EQ(port.WriteString("MYCALL\r"), 7);
  EXPECT_EQ(pty.Receive(), "MYCALL\r");
  EXPECT_EQ(port.TransmitChar(3), 0);
  EXPECT_EQ(pty.Receive(), "\x03");
}

TEST_F(CommPort, NotifiesTheOwnerAtTheThreshold) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  TNotifyWindow w;
  TCommPort port(1024, 1, 2400, &w, &w.Boxes);
  ASSERT_EQ(port.EnableNotification(42, -1), 1);
  std::vector<std::string> lines;
  w.OnNotify = [&] {
    while (port.ReadLine() == 1) lines.emplace_back(port.GetLine());
  };

  const std::string record = "!!0000000000000000000000000000000000000000";  // 42 characters
  Deliver(pty, record.substr(0, 41));
  EXPECT_TRUE(w.Calls.empty());
  Deliver(pty, "0\r");
  ASSERT_EQ(w.Calls.size(), 1u);
  EXPECT_EQ(w.Calls[0].first, port.DeviceId);
  EXPECT_EQ(w.Calls[0].second & 1, 1);
  EXPECT_EQ(lines, std::vector<std::string>{record.substr(0, 41) + "0"});
}

TEST_F(CommPort, NotificationOnAPortWithoutDeviceIsReported) {
  TNotifyWindow w;
  TCommPort port(1024, 3, 2400, &w, &w.Boxes);  // COM3 maps to nothing
  headless::Reset();
  EXPECT_EQ(port.EnableNotification(42, -1), 0);
  ASSERT_EQ(Texts(), std::vector<std::string>{"WX COM port notification problem."});
  EXPECT_EQ(headless::MessageBoxes()[0].Owner, w.Handle);
  EXPECT_EQ(port.WriteString("x"), IE_NOPEN);
}

// Bytes other than the line end, LF and NUL are kept as they came.
TEST_F(CommPort, OddBytesPassThroughUnchanged) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  TNotifyWindow w;
  TCommPort port(1024, 1, 2400, &w, &w.Boxes);
  Deliver(pty, std::string("a\0b\xff\x80\x01\x7f\r", 8));
  ASSERT_EQ(port.ReadLine(), 1);
  EXPECT_EQ(std::memcmp(port.GetLine(), "ab\xff\x80\x01\x7f\0", 7), 0);
}

TEST_F(CommPort, LinesLongerThanTheBufferDoNotStopTheChannel) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  TNotifyWindow w;
  TCommPort port(64, 1, 2400, &w, &w.Boxes);
  Deliver(pty, std::string(1000, 'z') + "\rgood\r");
  std::vector<std::string> lines;
  for (int i = 0; i < 100 && (lines.empty() || lines.back() != "good"); ++i) {
    if (port.ReadLine() == 1) lines.emplace_back(port.GetLine());
    ASSERT_LT(port.RxCount, 64);
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "good");
  for (const auto& l : lines) EXPECT_LE(l.size(), 62u);
  headless::Pump(0);
  for (const auto& t : Texts()) EXPECT_EQ(t, "COM buffer overflow.");
  EXPECT_FALSE(Texts().empty());
}

TEST_F(CommPort, GarbageWithoutCarriageReturnStaysBounded) {
  TTestPty pty;
  MapComPort(1, pty.Path());
  TNotifyWindow w;
  TCommPort port(1024, 1, 2400, &w, &w.Boxes);
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    std::string junk(1000, 0);
    for (char& c : junk) {
      do c = static_cast<char>(rng() & 0xFF);
      while (c == '\r');
    }
    Deliver(pty, junk);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(port.ReadLine(), 0);
      ASSERT_LT(port.RxCount, 1024);
    }
  }
  headless::Pump(0);
  for (const auto& t : Texts()) EXPECT_EQ(t, "COM buffer overflow.");
  Deliver(pty, "\rok\r");
  std::vector<std::string> lines;
  for (int i = 0; i < 10 && (lines.empty() || lines.back() != "ok"); ++i)
    if (port.ReadLine() == 1) lines.emplace_back(port.GetLine());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "ok");
}

}  // namespace
