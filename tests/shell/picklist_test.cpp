/*
 * Drives the file picker with scripted keys and checks the text-mode screen it leaves and the name
 * it returns. Keys are queued before the picker runs. A test that inspects the screen lets the
 * script run dry, so the exception leaves the window open to be read. A test that wants a result
 * ends its script with Enter or Esc. Because show() leaves its window behind, tests that run the
 * picker again close it first.
 */
#include "shell/picklist.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "shell/shell_fixture.h"

namespace {

using platform::keys::end;
using platform::keys::enter;
using platform::keys::esc;
using platform::keys::pgdn;
using shell_test::row;
using shell_test::screen_shows;
using shell_test::write_file;

class PickListTest : public shell_test::ShellTest {
protected:
    // Passed by reference: holds the template going in and the chosen entry coming out.
    std::string name;

    // Runs the list until it asks for a key beyond the script.
    void show(const char* file_template = "") {
        name = file_template;
        EXPECT_THROW(shell::pick_file(name), platform::NoMoreKeys);
    }
    // Interior row r (from 1), column c (0..4) of the list window.
    std::string entry(int r, int c) { return row(5 + r).substr(12 + c * 13, 12); }
    // Compares the entry's first cell with column 77, just past the last entry (65 to 76), so no
    // colour is hard-coded. Columns count from 1 here, but from 0 in entry().
    bool highlighted(int r, int c) {
        return platform::cell_at(13 + c * 13, 5 + r).attr != platform::cell_at(77, 5 + r).attr;
    }
    void make_files(int n, const char* format) {
        for (int i = 0; i < n; ++i) {
            char file[32];
            std::snprintf(file, sizeof file, format, i);
            write_file(dir + "/" + file, "");
        }
    }
};

TEST_F(PickListTest, DirectoriesFirstThenLowerCaseFilesSorted) {
    std::filesystem::create_directories(dir + "/top/FOO");
    write_file(dir + "/top/FOO.TXT", "");
    write_file(dir + "/top/bar.c", "");
    write_file(dir + "/top/bar", "");
    write_file(dir + "/top/.hidden", "");
    std::filesystem::current_path(dir + "/top");
    platform::dos::reload_drive_map();
    show();
    EXPECT_NE(row(5).find(" Select file or directory "), std::string::npos);
    EXPECT_EQ(entry(1, 0), "..          ");
    EXPECT_EQ(entry(1, 1), "FOO         ");
    EXPECT_EQ(entry(1, 2), "bar         ") << "a blank sorts before the dot";
    EXPECT_EQ(entry(1, 3), "bar.c       ");
    EXPECT_EQ(entry(1, 4), "foo.txt     ");
    EXPECT_EQ(entry(2, 0), "            ") << "hidden files are not listed";
    EXPECT_TRUE(highlighted(1, 0));
    EXPECT_FALSE(highlighted(1, 1));
}

TEST_F(PickListTest, EnterReturnsTheEntryAndEscNothing) {
    // Even with nothing in it, a subdirectory lists "..", so Enter has an entry to take.
    std::filesystem::create_directories(dir + "/empty");
    std::filesystem::current_path(dir + "/empty");
    platform::dos::reload_drive_map();
    keys(enter);
    EXPECT_TRUE(shell::pick_file(name));
    EXPECT_EQ(name, "..");
    keys(esc);
    EXPECT_FALSE(shell::pick_file(name));
    EXPECT_EQ(tui::top_window(), shell::status_window);
}

TEST_F(PickListTest, TemplateSelectsFiles) {
    make_files(3, "a%d.txt");
    make_files(2, "b%d.doc");
    // Enter takes the first match; were the template ignored, that would be a0.txt. The upper-case
    // pattern also has to match lower-case names.
    keys(enter);
    name = "*.DOC";
    EXPECT_TRUE(shell::pick_file(name));
    EXPECT_EQ(name, "b0.doc");
}

TEST_F(PickListTest, EndOnAShortLastRowIsBlankAndEnterIgnoresIt) {
    make_files(12, "f%02d");
    // Twelve files fill two rows of five and leave f10 and f11 in the third, so End lands on the
    // blank fifth cell.
    keys(end, enter);
    show();
    EXPECT_EQ(entry(3, 1), "f11         ");
    EXPECT_EQ(entry(4, 0), "            ");
    EXPECT_TRUE(highlighted(3, 4));
    EXPECT_FALSE(highlighted(3, 1));
    tui::close_window(tui::top_window());

    using platform::keys::left;
    // Three steps left from column 4 reach column 1, where Enter works again.
    keys(end, enter, left, left, left, enter);
    EXPECT_TRUE(shell::pick_file(name)) << "row 2, column 1 holds f11";
    EXPECT_EQ(name, "f11");
}

TEST_F(PickListTest, PagingScrollsByRows) {
    make_files(500, "f%03d");
    struct Case {
        std::vector<std::uint16_t> keys;
        const char* top;
        int cursor_row;  // visible row of the cursor, from 1
    };
    using platform::keys::pgup;
    using platform::keys::up;
    // With 18 visible rows, a page moves 17. Five names a row make the top entry five times the
    // top row: row 17 gives f085, and End gives 99 - 17 = 82, so f410.
    const Case cases[] = {
        {{pgdn}, "f000        ", 18},             // row 17, the view stays
        {{pgdn, pgdn}, "f085        ", 18},       // row 34, rows 17 to 34 in view
        {{pgdn, pgdn, pgup}, "f085        ", 1},  // row 17 at the top
        {{pgdn, pgdn, pgup, up}, "f080        ", 1},
        {{pgdn, pgdn, platform::keys::home}, "f000        ", 1},
        {{end}, "f410        ", 18},             // the last row, 99, at the bottom
    };
    for (const Case& c : cases) {
        for (auto k : c.keys) keys(k);
        show();
        EXPECT_EQ(entry(1, 0), c.top) << (&c - cases);
        EXPECT_TRUE(highlighted(c.cursor_row, c.keys.back() == end ? 4 : 0)) << (&c - cases);
        tui::close_window(tui::top_window());
    }
}

TEST_F(PickListTest, LimitsAndAnEmptyDirectory) {
    show();
    EXPECT_TRUE(screen_shows("No files or directories"));
    platform::headless_keys().clear();
    tui::close_window(tui::top_window());

    for (int i = 0; i < 600; ++i) std::filesystem::create_directory(dir + "/D" + std::to_string(i));
    write_file(dir + "/late.txt", "");
    // The 'x' dismisses the warning. The 600 directories fill 120 whole rows, so End lands on a
    // real entry.
    keys('x', end, enter);
    EXPECT_TRUE(shell::pick_file(name)) << "the warning, then the list";
    EXPECT_EQ(name, "D99") << "sorted as bytes; no file made it";

    // One directory past 600 changes the warning, which is still on screen when the keys run out.
    std::filesystem::create_directory(dir + "/D600");
    show();
    EXPECT_TRUE(screen_shows("Too many directories, list is incomplete"));
}

}  // namespace
