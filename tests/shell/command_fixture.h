#pragma once
// A headless foldrex for the commands that drive the print engine: default
// settings, the window table with the status window, the windows as the
// engine's operator, a private folder for documents and output files.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine_fixture.h"
#include "platform/console.h"
#include "shell/colours.h"
#include "shell/operator_windows.h"
#include "shell/startup.h"
#include "support/screen.h"
#include "tui/window.h"

namespace command_test {

using engine_test::line_of;
using support::read_file;
using support::write_file;

class CommandTest : public engine_test::DocumentFolderTest {
protected:
    // foldrex's own job, fresh for each test.
    CommandTest() : DocumentFolderTest("command_test", shell::job()) {}

    void SetUp() override {
        platform::start_headless();
        tui::release_windows();
        tui::init_windows(10);
        shell::reset_job();
        shell::install_operator_windows();
        shell::active_scheme = &job.settings.colour_scheme;
        shell::main_window =
            shell::open_class_window(1, 1, 80, 25, shell::main_colours, tui::BorderKind::double_line, " Main ");
        shell::status_window =
            shell::open_class_window(3, 15, 78, 24, shell::information_colours, tui::BorderKind::single, " Status ");
    }

    void TearDown() override {
        finish_engine();
        tui::release_windows();
        shell::main_window = shell::status_window = 0;
    }

    static std::string row_text(int screen_row) { return support::row_text(screen_row); }

    // Runs f until it waits for a key that is not scripted and returns the
    // screen at that moment, rows joined by line ends.
    template <class F>
    std::string screen_when_waiting(F f) {
        EXPECT_TRUE(support::runs_out_of_keys(f)) << "ended before the script's keys ran out";
        return support::screen_text();
    }
    static bool shows(const std::string& screen, const std::string& text) {
        return screen.find(text) != std::string::npos;
    }
};

}  // namespace command_test
