// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the serial tests: delivering bytes to the driver, a window
// that records notifications, and a second process that holds a port.
#pragma once
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/comm_problem_box.h"
#include "platform/comm.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "tests/support/pty.h"

// Every serial test starts with no message boxes and no real device reachable.
class SerialTest : public ::testing::Test {
protected:
  void SetUp() override {
    headless::Reset();
    MapAllComPortsAbsent();
  }
};

// Bytes sent by the device side but not yet read by the driver.
inline int UnreadOnLine(const TTestPty& pty) {
  int n = 0;
  if (ioctl(pty.SlaveFd(), FIONREAD, &n) != 0) return -1;
  return n;
}

// Sends bytes as the device and lets the driver take them into its receive queue,
// in chunks the line discipline can hold.
inline void Deliver(TTestPty& pty, const std::string& bytes) {
  constexpr size_t kChunk = 2048;
  for (size_t at = 0; at < bytes.size(); at += kChunk) {
    std::string chunk = bytes.substr(at, kChunk);
    pty.Send(chunk);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (UnreadOnLine(pty) < static_cast<int>(chunk.size())) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "bytes did not reach the line";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    headless::Pump(0);
    ASSERT_EQ(UnreadOnLine(pty), 0) << "the driver did not drain the line";
  }
}

// Owns the channel's notifications, and its problems, shown as the program shows them.
class TNotifyWindow : public TWindow {
public:
  TNotifyWindow() : TWindow(nullptr, "Owner") {}
  void EvCommNotify(int16 device, uint16 bits) override {
    Calls.emplace_back(device, bits);
    if (OnNotify) OnNotify();
  }
  std::vector<std::pair<int16, uint16>> Calls;
  std::function<void()> OnNotify;
  TCommProblemBox Boxes{this};
};

// Another process holding COMn through the driver until this object goes.
class TPortHolder {
public:
  explicit TPortHolder(const char* name) {
    if (pipe(ToChild) != 0 || pipe(FromChild) != 0) return;
    Pid = fork();
    if (Pid == 0) {
      int16 id = OpenComm(name, CommQueueBytes, CommQueueBytes);
      char ok = id >= 0 ? 1 : 0;
      (void)!write(FromChild[1], &ok, 1);
      char c;
      (void)!read(ToChild[0], &c, 1);
      if (id >= 0) CloseComm(id);
      _exit(0);
    }
    char ok = 0;
    if (Pid > 0 && read(FromChild[0], &ok, 1) == 1) Holding = ok == 1;
  }
  ~TPortHolder() {
    if (Pid > 0) {
      (void)!write(ToChild[1], "x", 1);
      int status = 0;
      waitpid(Pid, &status, 0);
    }
    for (int fd : {ToChild[0], ToChild[1], FromChild[0], FromChild[1]})
      if (fd >= 0) close(fd);
  }
  bool Holding = false;

private:
  pid_t Pid = -1;
  int ToChild[2] = {-1, -1};
  int FromChild[2] = {-1, -1};
};

// Everything written to standard error while the object lives.
class TStderrCapture {
public:
  TStderrCapture() {
    std::fflush(stderr);
    Saved = dup(2);
    File = std::tmpfile();
    dup2(fileno(File), 2);
  }
  ~TStderrCapture() {
    std::fflush(stderr);
    dup2(Saved, 2);
    close(Saved);
    std::fclose(File);
  }
  std::string Text() {
    std::fflush(stderr);
    std::string out;
    char buf[512];
    std::rewind(File);
    while (size_t n = std::fread(buf, 1, sizeof buf, File)) out.append(buf, n);
    return out;
  }

private:
  int Saved = -1;
  std::FILE* File = nullptr;
};

// The line the driver writes to standard error about a port that cannot be used.
inline std::string Line(int port, const std::string& path, const std::string& why) {
  return "skelvane: COM" + std::to_string(port) + " (" + path + "): " + why + "\n";
}
