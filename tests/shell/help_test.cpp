/*
 * Scripted keys page through the help and the documentation note on a headless screen. A script
 * that runs out throws platform::NoMoreKeys and leaves the window up to be read; a script that
 * closes the window lets the test compare the whole screen with a copy taken before. A separate
 * test feeds the guide named by the note through the engine's open, analyse and close steps, and
 * checks that its form feeds are the page breaks found.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "shell/help.h"
#include "shell/shell_fixture.h"
#include "shell/startup.h"
#include "tui/window.h"

namespace keys = platform::keys;

namespace {

// active_scheme points at the member scheme, so a test can change the colours there before it
// opens a screen.
struct HelpScreen : ::testing::Test {
    engine::ColourScheme scheme{};
    void SetUp() override {
        platform::start_headless();
        tui::release_windows();
        tui::init_windows(10);
        engine::ColourSchemeBytes bytes;
        for (int i = 0; i < 22; ++i) bytes[i] = static_cast<std::uint8_t>(i % 2 ? 2 : 15);
        scheme = engine::scheme_from_bytes(bytes);
        shell::active_scheme = &scheme;
        shell::windows_active = true;
    }
    void TearDown() override { tui::release_windows(); }
    static std::vector<platform::Cell> screen() {
        // 2000 cells are the full 80 x 25 screen. Each cell carries its colour too, so comparing
        // two copies also catches a wrong attribute.
        return {platform::screen_cells(), platform::screen_cells() + 2000};
    }
    static std::string row(int interior_row) {
        // The window's top border is on screen row 2, so interior row 1 is screen row 3. Offset 3
        // and length 74 select columns 4 to 77, between the side borders.
        return std::string(platform::headless_row_text(interior_row + 2).substr(3, 74));
    }
};

}  // namespace

TEST_F(HelpScreen, PagingStopsAtBothEndsAndEnterOnTheLastPageCloses) {
    platform::set_cell(10, 10, {'X', 0x4E});
    auto before = screen();
    // If this key did move, or wrapped round to the end, the 17 steps below would not finish on
    // page 18.
    platform::headless_push_key(keys::pgup);  // nothing on page 1
    for (int i = 0; i < 17; ++i) platform::headless_push_key(keys::pgdn);
    platform::headless_push_key(keys::pgdn);  // nothing on page 18
    // The script ends on page 18 so that it can be looked at.
    EXPECT_THROW(shell::show_help(), platform::NoMoreKeys);
    EXPECT_NE(row(1).find("When you have finished"), std::string::npos);
    EXPECT_NE(row(1).find("Page 18 "), std::string::npos);
    EXPECT_TRUE(row(21).starts_with(" Page Up = previous, \x11\x2d\xd9/Esc = menu   "));
    // The exception left the help window open, so windows and screen are set up afresh and the
    // copy is taken again.
    tui::release_windows();
    tui::init_windows(10);
    platform::start_headless();
    platform::set_cell(10, 10, {'X', 0x4E});
    before = screen();
    for (int i = 0; i < 17; ++i) platform::headless_push_key(keys::enter);
    // 17 Enters lead from page 1 to page 18, and this one closes the help.
    platform::headless_push_key(keys::enter);
    shell::show_help();
    EXPECT_EQ(screen(), before);
}

TEST_F(HelpScreen, ForwardAndBackShowsTheSamePageAndNumber) {
    for (int i = 0; i < 16; ++i) platform::headless_push_key(keys::pgdn);
    EXPECT_THROW(shell::show_help(), platform::NoMoreKeys);
    std::vector<std::string> page17;
    for (int r = 1; r <= 21; ++r) page17.push_back(row(r));
    EXPECT_NE(page17[0].find("Page 17 "), std::string::npos);
    tui::release_windows();
    tui::init_windows(10);
    // One step too far and one back: page 17 again, now drawn over page 18. Anything page 18 left
    // behind would differ from the rows saved above.
    for (int i = 0; i < 17; ++i) platform::headless_push_key(keys::pgdn);
    platform::headless_push_key(keys::pgup);
    EXPECT_THROW(shell::show_help(), platform::NoMoreKeys);
    for (int r = 1; r <= 21; ++r) EXPECT_EQ(row(r), page17[r - 1]) << "row " << r;
}

TEST_F(HelpScreen, EscRestoresTheScreenAndTheNoteWaitsForEnterOrEsc) {
    // The marked cell lies under the help window, so the comparison fails unless the covered
    // contents are put back.
    platform::set_cell(40, 12, {'#', 0x1F});
    auto before = screen();
    platform::headless_push_key(keys::pgdn);
    platform::headless_push_key(keys::esc);
    shell::show_help();
    EXPECT_EQ(screen(), before);

    // Neither key may close the note. That the call throws instead of returning shows that both
    // were read and ignored.
    platform::headless_push_text("x");
    platform::headless_push_key(keys::f1);
    EXPECT_THROW(shell::show_documentation_note(), platform::NoMoreKeys);
    const char* const note[] = {
        " You can use 'Foldrex' to print its own documentation.",
        "",
        " Just enter 'foldrex foldrex.doc' from the command line, or choose",
        " File/Enter filename from the menu and enter foldrex.doc. Select the",
        " following items from the menus :-",
        "",
        "   Printer/printer type as required",
        "   Printer/port as required",
        "   Page/paper size as required",
        "   Page/Layout/Quick/80 x 55,wide spaced,header",
        "",
        " When you are ready, select File/Print.",
    };
    // Each expected line is padded with blanks to the 74 columns of the interior, so stray
    // characters after the text are caught as well.
    for (int r = 1; r <= 12; ++r)
        EXPECT_EQ(row(r), std::string(note[r - 1]).append(74 - std::strlen(note[r - 1]), ' '))
            << "row " << r;
    EXPECT_TRUE(row(21).starts_with(" \x11\x2d\xd9/Esc = menu  "));
    tui::release_windows();
    platform::start_headless();
    tui::init_windows(10);
    platform::headless_push_key(keys::esc);
    const auto before_note = screen();
    shell::show_documentation_note();
    EXPECT_EQ(screen(), before_note) << "Esc closes the note";
    // No window was open before the call, so 0 means that the note closed its own.
    EXPECT_EQ(tui::top_window(), 0);
    EXPECT_TRUE(platform::headless_keys().empty());
}

namespace {

// The guide that the documentation screen names, as the build copies it
// next to the programs.
std::string guide() {
    // The link leads to the running test program, so the guide is found whatever the current
    // directory is.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    return shell_test::read_file((exe.parent_path() / "foldrex.doc").string());
}

class GuideTest : public shell_test::ShellTest {};

}  // namespace

// Printed as the documentation screen says (the default 80 x 55 layout), every
// chapter starts on a page of its own and no line is cut at the print width.
TEST_F(GuideTest, PrintsOneChapterToAPageWithTheDefaultLayout) {
    const std::string text = guide();
    ASSERT_FALSE(text.empty());
    std::size_t line_start = 0, form_feeds = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\f') ++form_feeds;
        if (text[i] != '\n') continue;
        // Protects the look at text[i - 1] below from a line feed as the very first byte.
        ASSERT_GT(i, 0u);
        EXPECT_EQ(text[i - 1], '\r') << "line end at byte " << i;
        // The length leaves out CR and LF: for abc, CR, LF at the start of the text, i is 4 and 4
        // - 1 - 0 = 3.
        EXPECT_LE(i - 1 - line_start, 80u) << "line at byte " << line_start;
        line_start = i + 1;
    }
    // line_start moves past each line feed, so it reaches the end of the text just when the last
    // byte is one.
    EXPECT_EQ(line_start, text.size()) << "the last line has its line end";

    shell_test::write_file("foldrex.doc", text);
    shell::job().document.name = "foldrex.doc";
    ASSERT_EQ(engine::open_document(shell::job()), 1);
    ASSERT_EQ(engine::analyse_document(shell::job()), 1);
    engine::close_document(shell::job().document);
    // Each form feed starts one more page, so 3 of them make 4 pages. A chapter too long for one
    // page would add a break of its own and raise the count.
    EXPECT_EQ(shell::job().document.analysis.page_count, static_cast<std::int16_t>(form_feeds + 1));
    // Page 1 has no byte before it, so the loop starts at index 1, which is page 2. The byte
    // before each later page start must be the form feed that caused it.
    for (int p = 1; p < shell::job().document.analysis.page_count; ++p)
        EXPECT_EQ(text[shell::job().document.page_index[p] - 1], '\f') << "page " << p + 1;
}

// Both screens use one window: columns 3 to 78, rows 2 to 24, a single line
// border, text and border each in their own help colours.
TEST_F(HelpScreen, BothScreensOpenTheHelpWindowInTheHelpColours) {
    // Text and border get different pairs, so a mix-up of the two shows in the attributes.
    scheme.help.text.foreground = 14, scheme.help.text.background = 1, scheme.help.border.foreground = 12, scheme.help.border.background = 4;
    const std::pair<bool (*)(), const char*> cases[] = {
        {shell::show_help, " Foldrex Help "},
        {shell::show_documentation_note, " Printing the Documentation "},
    };
    for (const auto& [screen_action, title] : cases) {
        // The round before ended in an exception with its window still open.
        tui::release_windows();
        tui::init_windows(10);
        platform::headless_keys().clear();
        EXPECT_THROW(screen_action(), platform::NoMoreKeys);
        // Background * 16 + foreground: 76 for the border and 30 for the text.
        const std::uint8_t border = 4 * 16 + 12, text = 1 * 16 + 14;
        EXPECT_EQ(platform::cell_at(3, 2).ch, 0xDA) << title;
        EXPECT_EQ(platform::cell_at(78, 24).ch, 0xD9) << title;
        EXPECT_EQ(platform::cell_at(3, 2).attr, border) << title;
        EXPECT_EQ(platform::cell_at(4, 3).attr, text) << title;
        // A blank just left of the corner shows that the window does not begin before column 3.
        EXPECT_EQ(platform::cell_at(2, 2).ch, ' ') << title;
        EXPECT_NE(platform::headless_row_text(2).find(title), std::string::npos) << title;
    }
}
