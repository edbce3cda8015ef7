#pragma once
// A headless foldrex for the start-up, settings, dialog and colour tests:
// default settings, the main and status windows, and a private folder that
// is also the current directory and the program's own directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "tui/window.h"

namespace shell_test {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string row(int screen_row) {
    return std::string(platform::headless_row_text(screen_row));
}

// True when some screen row holds text.
inline bool screen_shows(const std::string& text) {
    for (int r = 1; r <= 25; ++r)
        if (row(r).find(text) != std::string::npos) return true;
    return false;
}

class ShellTest : public ::testing::Test {
protected:
    std::string dir;
    std::filesystem::path old_cwd;

    void SetUp() override { start(platform::DisplayMode::colour80, true); }

    void start(platform::DisplayMode mode, bool with_windows) {
        // A test may start again in another mode; the folder stays.
        if (dir.empty()) {
            char pattern[] = "/tmp/fxstart_test_XXXXXX";
            dir = mkdtemp(pattern);
            old_cwd = std::filesystem::current_path();
        }
        std::filesystem::current_path(dir);
        setenv("DOS_DRIVES", ("C=" + dir).c_str(), 1);
        platform::start_headless(mode);
        platform::dos::reload_drive_map();
        tui::release_windows();
        shell::windows_active = false;
        shell::colour_mode = mode == platform::DisplayMode::colour80;
        shell::active_scheme = shell::colour_mode ? &engine::settings.colour_scheme
                                                  : &shell::mono_scheme;
        engine::opaque_block.fill(0);
        engine::apply_default_settings();
        shell::install_operator_windows();
        engine::set_config_folder(dir);
        engine::document_name.clear();
        if (with_windows) open_windows();
    }

    void open_windows() {
        ASSERT_EQ(tui::init_windows(10), 0);
        shell::windows_active = true;
        shell::main_window =
            shell::open_class_window(1, 1, 80, 25, shell::main_colours, 2, " Main ");
        shell::status_window =
            shell::open_class_window(3, 15, 78, 24, shell::information_colours, 1, " Status ");
    }

    void TearDown() override {
        platform::headless_keys().clear();
        tui::release_windows();
        shell::windows_active = false;
        shell::main_window = shell::status_window = 0;
        std::filesystem::current_path(old_cwd);
        std::filesystem::remove_all(dir);
        unsetenv("DOS_DRIVES");
        platform::dos::reload_drive_map();
    }

    std::string config() const { return dir + "/foldrex.cfg"; }

    // Pushes keys; each argument is a key code.
    template <typename... K>
    void keys(K... k) {
        (platform::headless_push_key(static_cast<std::uint16_t>(k)), ...);
    }
};

}  // namespace shell_test
