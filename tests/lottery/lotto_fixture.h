#pragma once
// A headless screen, a scratch base folder with its 666 and 888 folders as
// LOTTO_DIR, and that folder as the working directory (FREKW.DAT, VEERTIG2).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/screen.h"

// The screen shows text from (row, column) on.
#define EXPECT_SHOWN(row, column, text) \
    EXPECT_EQ(text_at(row, column, std::string_view(text).size()), text)

namespace lotto_test {

namespace fs = std::filesystem;

class LottoScreen : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = fs::current_path();
        base_ = fs::temp_directory_path() /
                ("lotto_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        fs::create_directories(base_ / "666");
        fs::create_directories(base_ / "888");
        ::setenv("LOTTO_DIR", base_.c_str(), 1);
        fs::current_path(base_);
        // The DOS drives start again from the new working directory.
        platform::dos::reload_drive_map();
        platform::start_headless();
    }
    void TearDown() override {
        fs::current_path(old_cwd_);
        fs::remove_all(base_);
        ::unsetenv("LOTTO_DIR");
        platform::dos::reload_drive_map();
    }

    // Keys: each text typed and ended with Enter.
    static void type_lines(const std::vector<std::string>& lines) {
        for (const auto& l : lines) {
            platform::headless_push_text(l);
            platform::headless_push_key(13);
        }
    }
    static void press(const std::string& keys) { platform::headless_push_text(keys); }

    // Runs a program until its key script is used up.
    static void run_until_keys_end(const std::function<void()>& program) {
        EXPECT_THROW(program(), platform::NoMoreKeys);
    }
    // A fresh screen, the keys of script, and the program run until they are used up.
    static void run_script(const std::function<void()>& program, const std::function<void()>& script) {
        platform::start_headless();
        script();
        run_until_keys_end(program);
    }

    static std::string row(int r) { return std::string(platform::headless_row_text(r)); }
    static std::string text_at(int r, int col, std::size_t len) { return row(r).substr(col - 1, len); }
    static unsigned attr_at(int r, int col) { return platform::cell_at(col, r).attr; }

    void write_file(const fs::path& rel, const std::string& text) const {
        std::ofstream(base_ / rel, std::ios::binary) << text;
    }
    std::string read_file(const fs::path& rel) const {
        std::ifstream in(base_ / rel, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The CR LF ended lines of a file.
    std::vector<std::string> file_lines(const fs::path& rel) const {
        std::vector<std::string> lines;
        const std::string text = read_file(rel);
        std::size_t start = 0;
        for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
            lines.push_back(text.substr(start, at - start));
        if (start < text.size()) lines.push_back(text.substr(start) + "<no line end>");
        return lines;
    }

    fs::path base_;

private:
    fs::path old_cwd_;
};

}  // namespace lotto_test
