#pragma once
// Shared set-up for the window toolkit tests: a fresh headless screen and a
// fresh window table for every test.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "support/screen.h"
#include "tui/window.h"

using support::row_text;
using support::Screen;
using support::snapshot;

class TuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        tui::release_windows();
        platform::start_headless();
    }
    void TearDown() override { tui::release_windows(); }
    void init() { ASSERT_EQ(tui::init_windows(10), 0); }
};
