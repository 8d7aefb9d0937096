// SPDX-License-Identifier: GPL-3.0-or-later
// The "ReportLayout" setting: how the profile holds it, and what a station gets
// without it.
#include <gtest/gtest.h>

#include <fstream>

#include "aprs/aprs_config.h"
#include "tests/support/files.h"
#include "tests/support/pty.h"

namespace {

// The layout is checked first as bare text and then through a TAprsConfig built over a scratch
// profile. Only the whole word "standard", in any case, selects Standard; a prefix, a longer word
// or an empty text falls back to Classic.
TEST(ReportLayout, ProfileValueInAnyCaseAndAnythingElseClassic) {
  struct {
    const char* Text;
    TReportLayout Layout;
  } cases[] = {
      {"standard", TReportLayout::Standard}, {"STANDARD", TReportLayout::Standard},
      {"Standard", TReportLayout::Standard}, {"classic", TReportLayout::Classic},
      {"standards", TReportLayout::Classic}, {"standar", TReportLayout::Classic},
      {"", TReportLayout::Classic},          {"st@ndard", TReportLayout::Classic},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseReportLayout(c.Text), c.Layout) << c.Text;
  EXPECT_STREQ(ReportLayoutName(TReportLayout::Classic), "classic");
  EXPECT_STREQ(ReportLayoutName(TReportLayout::Standard), "standard");
}

// A missing profile and a missing key differ: without a file the layout is Standard, while a file
// that lacks a usable key gives Classic. The key under [Other] counts as lacking, because the file
// exists but its own section does not hold it.
TEST(ReportLayout, WhatTheProfileGives) {
  struct {
    const char* Profile;  // null: no profile at all
    TReportLayout Layout;
  } cases[] = {
      {nullptr, TReportLayout::Standard},  // a new station
      {"[Skelvane]\nPositInterval=5\n", TReportLayout::Classic},  // an existing station
      {"[Skelvane]\nReportLayout=Standard\n", TReportLayout::Standard},
      {"[Skelvane]\nReportLayout = classic\n", TReportLayout::Classic},
      {"[Skelvane]\nReportLayout=aprs\n", TReportLayout::Classic},
      {"[Other]\nReportLayout=standard\n", TReportLayout::Classic},
  };
  for (const auto& c : cases) {
    TScratchDir dir;
    if (c.Profile) std::ofstream(ProfileName, std::ios::binary) << c.Profile;
    TAprsConfig config(nullptr);
    EXPECT_EQ(config.ReportLayout, c.Layout) << (c.Profile ? c.Profile : "no profile");
    // The constructor has already read the layout, so a second read must not change it, not even
    // the Standard given without a file.
    config.ReadBeaconData();
    EXPECT_EQ(config.ReportLayout, c.Layout) << "read again: " << (c.Profile ? c.Profile : "no profile");
  }
}

}  // namespace
