#pragma once
// A headless foldrex for the start-up, settings, dialog and colour tests:
// default settings, the main and status windows, and a private folder that
// is also the current directory and the program's own directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/document.h"
#include "engine/geometry.h"
#include "engine/settings.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "shell/colours.h"
#include "shell/operator_windows.h"
#include "shell/startup.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/screen.h"
#include "tui/window.h"

namespace shell_test {

using support::read_file;
using support::screen_shows;
using support::write_file;

inline std::string row(int screen_row) { return support::row_text(screen_row); }

// The text on the menu bar (screen row 3) drawn selected: the cells whose
// background is the menu's text colour, as the engine reverses it.
inline std::string selected_bar_text() {
    const engine::WindowColours& menu = shell::active_scheme->menu;
    std::string text;
    for (int c = 4; c <= 78; ++c) {
        const platform::Cell cell = platform::cell_at(c, 3);
        if ((cell.attr >> 4) == (menu.text.foreground & 7)) text += static_cast<char>(cell.ch);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

// The first cell of the status window's rows 1 to 7 that is not in the
// information colours, as "column,row" on the screen; empty when all are.
inline std::string status_cell_off_colour() {
    const engine::WindowColours& info = shell::active_scheme->information;
    const std::uint8_t attr = platform::attribute(info.text.background, info.text.foreground);
    for (int r = 16; r <= 22; ++r)
        for (int c = 4; c <= 77; ++c)
            if (platform::cell_at(c, r).attr != attr)
                return std::to_string(c) + "," + std::to_string(r);
    return "";
}

class ShellTest : public ::testing::Test {
private:
    support::TempDir temp_{"fxstart_test"};

protected:
    // foldrex's job, made fresh at each start.
    engine::Job& job = shell::job();
    const std::string dir = temp_.path();
    // The working directory while the test runs, and drive C: on it.
    std::optional<support::ScopedCwd> cwd;
    std::optional<support::ScopedEnv> drives;
    // The user's own settings folder, inside the test's folder, absent
    // unless a test makes it.
    std::optional<support::ScopedEnv> config_home;

    void SetUp() override { start(platform::DisplayMode::colour80, true); }

    // A test may start again in another mode; the folder stays.
    void start(platform::DisplayMode mode, bool with_windows) {
        cwd.reset();
        cwd.emplace(dir);
        drives.reset();
        drives.emplace("DOS_DRIVES", "C=" + dir);
        config_home.reset();
        config_home.emplace("XDG_CONFIG_HOME", dir + "/config");
        platform::start_headless(mode);
        platform::dos::reload_drive_map();
        tui::release_windows();
        shell::windows_active = false;
        shell::colour_mode = mode == platform::DisplayMode::colour80;
        shell::reset_job();
        shell::active_scheme = shell::colour_mode ? &job.settings.colour_scheme
                                                  : &shell::mono_scheme;
        shell::install_operator_windows();
        engine::set_config_folder(job.config, dir);
        if (with_windows) open_windows();
    }

    void open_windows() {
        ASSERT_EQ(tui::init_windows(10), 0);
        shell::windows_active = true;
        shell::main_window =
            shell::open_class_window(1, 1, 80, 25, shell::main_colours, tui::BorderKind::double_line, " Main ");
        shell::status_window =
            shell::open_class_window(3, 15, 78, 24, shell::information_colours, tui::BorderKind::single, " Status ");
    }

    void TearDown() override {
        platform::headless_keys().clear();
        tui::release_windows();
        shell::windows_active = false;
        shell::main_window = shell::status_window = 0;
        cwd.reset();
        drives.reset();
        config_home.reset();
        platform::dos::reload_drive_map();
    }

    std::string config() const { return dir + "/foldrex.cfg"; }
    std::string user_config() const { return dir + "/config/foldrex/foldrex.cfg"; }

    // After a dialog left waiting for keys: the rest of the script dropped,
    // every window above the status window closed.
    static void back_to_status() {
        platform::headless_keys().clear();
        while (tui::top_window() != shell::status_window) tui::close_window(tui::top_window());
    }

    // Pushes keys; each argument is a key code.
    template <typename... K>
    void keys(K... k) {
        support::push_keys({static_cast<std::uint16_t>(k)...});
    }
};

}  // namespace shell_test
