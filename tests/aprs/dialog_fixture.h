// SPDX-License-Identifier: GPL-3.0-or-later
// Settings dialogs on the headless backend, in a scratch directory of their own, with a
// test callback as the operator.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "tests/support/pty.h"

struct DialogTest : ::testing::Test {
  TScratchDir Dir;
  TWindow Owner{nullptr, "Skelvane"};
  int Opened = 0;
  void SetUp() override {
    headless::Reset();
    RegisterSkelvaneResources();
  }
  void TearDown() override { headless::Reset(); }
  // The operator: fills the dialog by the given steps.
  void Operator(std::function<void(TDialog&)> act) {
    headless::SetDialogHandler([this, act](TDialog& d) {
      ++Opened;
      act(d);
    });
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& b : headless::MessageBoxes()) out.push_back(b.Text);
    return out;
  }
};
