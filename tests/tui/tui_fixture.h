#pragma once
// Shared set-up for the window toolkit tests: a fresh headless screen and a
// fresh window table for every test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/screen.h"
#include "tui/window.h"

using Screen = std::vector<platform::Cell>;

inline Screen snapshot() {
    const platform::Cell* c = platform::screen_cells();
    return Screen(c, c + platform::screen_cols * platform::screen_rows);
}

// Characters of one screen row from column `from` to column `to`.
inline std::string row_text(int row, int from, int to) {
    return std::string(platform::headless_row_text(row).substr(static_cast<std::size_t>(from - 1),
                                                               static_cast<std::size_t>(to - from + 1)));
}

class TuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        tui::release_windows();
        platform::start_headless();
    }
    void TearDown() override { tui::release_windows(); }
    void init() { ASSERT_EQ(tui::init_windows(10), 0); }
};
