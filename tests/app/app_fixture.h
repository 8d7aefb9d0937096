// SPDX-License-Identifier: GPL-3.0-or-later
// A main window on the headless backend with its COM ports on pseudo-terminals.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/air_schedule.h"
#include "app/com_ports.h"
#include "app/command_tnc.h"
#include "app/graph_set.h"
#include "app/port_watch.h"
#include "app/station_link.h"
#include "app/station_window.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "resources/resources.h"
#include "tests/support/pty.h"
#include "tools/sim/logger_line.h"
#include "weather/wxdata.h"

// A data-logger record: wind, direction, outdoor temp, rain, pressure, indoor temp,
// outdoor and indoor humidity, day number, minute.
inline std::string Record(int minute, int day = 100, int tempO = 725, int pres = 10132,
                          int windRaw = 170, int dirRaw = 64) {
  auto raw = [](int v) { return static_cast<uint16_t>(v); };  // negatives as two's complement
  return LoggerLine({raw(windRaw), raw(dirRaw), raw(tempO), 105, raw(pres), 701, 456, 402, raw(day), raw(minute)});
}

struct AppTest : ::testing::Test {
  TScratchDir Dir;
  std::unique_ptr<TTestPty> Com[4];
  std::unique_ptr<TStationWindow> Win;

  void SetUp() override {
    headless::Reset();
    FirstRecord = 1;  // each test is a fresh program run
    RegisterSkelvaneResources();
    MapAllComPortsAbsent();
  }
  void TearDown() override {
    Win.reset();
    SetLocalTimeOverride(nullptr);
    headless::Reset();
  }
  // Puts a pseudo-terminal behind COMn.
  TTestPty& Present(int n) {
    Com[n - 1] = std::make_unique<TTestPty>();
    MapComPort(n, Com[n - 1]->Path());
    return *Com[n - 1];
  }
  // A pseudo-terminal behind COMn through a link, as an adapter is reached through
  // /dev/serial/by-id/...; plugging again points the link at a new one.
  std::string Link(int n) const { return Dir.Path() + "/com" + std::to_string(n) + "-by-id"; }
  std::unique_ptr<TTestPty> Plug(int n) {
    auto pty = std::make_unique<TTestPty>();
    PointLink(Link(n), pty->Path());
    MapComPort(n, Link(n));
    return pty;
  }
  // The device hangs up and its link goes, as when the adapter is pulled out.
  void Unplug(int n, std::unique_ptr<TTestPty>& pty) {
    pty->Hangup();
    pty.reset();
    std::filesystem::remove(Link(n));
  }
  TStationWindow& Start() {
    Win = std::make_unique<TStationWindow>(nullptr, "Skelvane");
    Win->Create();
    return *Win;
  }
  void Tick() { headless::FireTimer(*Win, 1); }
  // Lets the driver take in what the pseudo-terminals sent and deliver notifications.
  void Pump() {
    for (int i = 0; i < 5; ++i) headless::Pump(20);
  }
  // The station on COM1, found by the first tick with the computer at that hour; the
  // record that identified it (minute 600) is not taken.
  TTestPty& StationFound(int hour) {
    TTestPty& com1 = Present(1);
    SetClock(hour);
    Start();
    com1.Send(Record(600) + "\r");
    Tick();
    EXPECT_EQ(Win->StationPort(), 0);
    return com1;
  }
  void SetClock(int hour, int yearsSince1900 = 126, int yday = 100) {
    TLocalTime t{hour, yearsSince1900, yday};
    SetLocalTimeOverride(&t);
  }
};
