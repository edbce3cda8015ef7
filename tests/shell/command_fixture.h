#pragma once
// A headless foldrex for the commands that drive the print engine: default
// settings, the window table with the status window, the windows as the
// engine's operator, a private folder for documents and output files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/channel.h"
#include "engine/document.h"
#include "engine/geometry.h"
#include "engine/imposition.h"
#include "engine/settings.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "shell/colours.h"
#include "shell/operator_windows.h"
#include "shell/startup.h"
#include "tui/window.h"

namespace command_test {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class CommandTest : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        char pattern[] = "/tmp/command_test_XXXXXX";
        dir = mkdtemp(pattern);
        platform::start_headless();
        platform::dos::reload_drive_map();
        tui::release_windows();
        tui::init_windows(10);
        engine::apply_default_settings();
        shell::install_operator_windows();
        shell::active_scheme = &engine::settings.colour_scheme;
        shell::main_window =
            shell::open_class_window(1, 1, 80, 25, shell::main_colours, 2, " Main ");
        shell::status_window =
            shell::open_class_window(3, 15, 78, 24, shell::information_colours, 1, " Status ");
        engine::document_name.clear();
        engine::close_document();
        engine::invalidate_analysis();
        engine::sheet_selection = {};
    }

    void TearDown() override {
        engine::close_document();
        // A test that stopped inside a side leaves its output file open.
        if (engine::output_file_open()) {
            engine::settings.output_port = engine::OutputPort::files;
            engine::end_output(false);
        }
        tui::release_windows();
        shell::main_window = shell::status_window = 0;
        std::filesystem::remove_all(dir);
    }

    // Writes the document and makes it the current one.
    void use_document(const std::string& bytes, const std::string& name = "doc.txt") {
        write_file(dir + "/" + name, bytes);
        engine::document_name = dir + "/" + name;
        engine::invalidate_analysis();
    }

    // Opens and analyses the current document; the stream stays open.
    int analyse() {
        if (engine::open_document() < 0) return -1;
        return engine::analyse_document();
    }

    std::string row_text(int screen_row) { return std::string(platform::headless_row_text(screen_row)); }

    // Runs f until it waits for a key that is not scripted and returns the
    // screen at that moment, rows joined by line ends.
    template <class F>
    std::string screen_when_waiting(F f) {
        EXPECT_THROW(f(), platform::NoMoreKeys);
        std::string screen;
        for (int r = 1; r <= platform::screen_rows; ++r) screen += row_text(r) + "\n";
        return screen;
    }
    static bool shows(const std::string& screen, const std::string& text) {
        return screen.find(text) != std::string::npos;
    }
};

// A line of n copies of c followed by a carriage return and line feed.
inline std::string line_of(int n, char c = 'x') { return std::string(n, c) + "\r\n"; }

}  // namespace command_test
