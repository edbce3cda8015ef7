#pragma once
// A headless screen, a scratch base folder with its 666 and 888 folders as
// LOTTO_DIR, and that folder as the working directory (FREKW.DAT, VEERTIG2).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lottery/form_file.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/screen.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/screen.h"

// The screen shows text from (row, column) on.
#define EXPECT_SHOWN(row, column, text) \
    EXPECT_EQ(text_at(row, column, std::string_view(text).size()), text)

namespace lotto_test {

namespace fs = std::filesystem;

class LottoScreen : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(base_ / "666");
        fs::create_directories(base_ / "888");
        lotto_dir_.emplace("LOTTO_DIR", base_.string());
        cwd_.emplace(base_.string());
        // The DOS drives start again from the new working directory.
        platform::dos::reload_drive_map();
        lottery::join_lotto_base();
        platform::start_headless();
    }
    void TearDown() override {
        cwd_.reset();
        lotto_dir_.reset();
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
        EXPECT_TRUE(support::runs_out_of_keys(program)) << "ended before the script's keys ran out";
    }
    // A fresh screen, the keys of script, and the program run until they are used up.
    static void run_script(const std::function<void()>& program, const std::function<void()>& script) {
        platform::start_headless();
        script();
        run_until_keys_end(program);
    }

    static std::string row(int r) { return support::row_text(r); }
    static std::string text_at(int r, int col, std::size_t len) { return row(r).substr(col - 1, len); }
    static unsigned attr_at(int r, int col) { return platform::cell_at(col, r).attr; }

    void write_file(const fs::path& rel, const std::string& text) const {
        support::write_file((base_ / rel).string(), text);
    }
    std::string read_file(const fs::path& rel) const { return support::read_file((base_ / rel).string()); }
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

private:
    support::TempDir temp_{"lotto_test"};

protected:
    const fs::path base_ = temp_.path();
    // LOTTO_DIR while the test runs; a test may change or remove it.
    std::optional<support::ScopedEnv> lotto_dir_;

private:
    std::optional<support::ScopedCwd> cwd_;
};

}  // namespace lotto_test
